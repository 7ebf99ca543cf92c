#pragma once

class QLabel;
class QString;

// Names a label that shows a changing value (a status bar panel) for assistive technology:
// it reads as what it is and what it shows ("Encoding: UTF-8"), or as what it is alone while
// it shows nothing. The label's own accessible name stays empty, so each change of its text
// is still announced.
void setPanelAccessibleName(QLabel *label, const QString &what);
