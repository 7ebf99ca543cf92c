#pragma once

#include <QDialog>

// The About box: product name, version, and the notices of the libraries and data the
// program ships with.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);
};
