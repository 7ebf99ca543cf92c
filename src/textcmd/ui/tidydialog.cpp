/*
 * Builds the option form from the TidyRun tables, runs the tidying as a TextJob and opens the
 * outcome as new documents. The control names in those tables tie the parts together: buildGroup
 * gives them to the widgets as object names, and choices and the settings code find the widgets by
 * them. A click on Tidy takes copies of the text and the options, the job fills a shared result,
 * and finishRun shows it and closes the dialog. Accepting and rejecting both end in done, which
 * stops a running job and saves the options.
 */
#include "tidydialog.h"

#include "app/core/settingsstore.h"
#include "app/core/textcodec.h"
#include "app/ui/editorview.h"
#include "app/ui/formsettings.h"
#include "app/ui/prompts.h"
#include "app/ui/workspace.h"
#include "textjob.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Tooltips of the options stay this long while the dialog is open.
static constexpr int TooltipMs = 5000;

// Pairs each option's control name with the property that holds its state. Restoring and saving
// both use this list, so a new entry in the TidyRun tables is remembered without a change here.
static QList<FormSettings::Binding> savedControls()
{
    QList<FormSettings::Binding> list;
    for (const TidyRun::CheckOption &o : TidyRun::checkOptions())
        list.append({o.control, QStringLiteral("checked")});
    for (const TidyRun::SpinOption &o : TidyRun::spinOptions())
        list.append({o.control, QStringLiteral("value")});
    return list;
}

TfrmTidy::TfrmTidy(Workspace &ws, EditorView *view)
    : QDialog(ws.window()), m_ws(ws), m_view(view), m_tidy(std::make_shared<TidyRun::Document>())
{
    setObjectName(QStringLiteral("frmTidy"));
    setWindowTitle(QStringLiteral("HTML Tidy"));
    // Without a document for the view the name stays empty; it is used later to choose XML parsing
    // and to head the report.
    if (const Document *doc = ws.documentOf(view))
        m_fileName = doc->fileName();

    auto *groups = new QHBoxLayout;
    groups->addWidget(buildGroup(TidyRun::Group::Markup, QStringLiteral(" Markup Options ")), 2);
    groups->addWidget(
        buildGroup(TidyRun::Group::PrettyPrint, QStringLiteral(" Pretty Print Options ")), 1);

    cmdTidy = namedButton(this, "cmdTidy", QStringLiteral("&Tidy"));
    cmdTidy->setDefault(true);
    auto *cancel = namedButton(this, "cmdCancel", QStringLiteral("&Cancel"));
    auto *help = namedButton(this, "cmdHelp", QStringLiteral("&Help"));
    auto *buttons = buttonRow({cmdTidy, cancel, help});

    auto *top = new QVBoxLayout(this);
    top->addLayout(groups);
    top->addLayout(buttons);

    connect(cmdTidy, &QPushButton::clicked, this, &TfrmTidy::cmdTidyClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { m_ws.showHelpContext(5020); });

    QSettings &s = SettingsStore::instance().settings();
    // Needs the finished widgets, since controls are found by name; saved values replace the
    // defaults buildGroup has set. The size is adjusted afterwards, before the placement is
    // restored.
    FormSettings::restoreControls(this, savedControls(), s);
    adjustSize();
    FormSettings::restorePlacement(this, FormSettings::Position, s);
}

// Covers a dialog destroyed without passing through done. m_job is a QPointer, so it is null once
// the job object is gone.
TfrmTidy::~TfrmTidy()
{
    if (m_job)
        m_job->stop();
}

QWidget *TfrmTidy::buildGroup(TidyRun::Group group, const QString &title)
{
    auto *box = new QGroupBox(title, this);
    box->setObjectName(group == TidyRun::Group::Markup ? QStringLiteral("grpMarkup")
                                                       : QStringLiteral("grpPrettyPrint"));
    auto *grid = new QGridLayout(box);
    // The spin options are picked by position below, so the table must hold at least two, with the
    // wrap length first and the indent spaces second.
    const QList<TidyRun::SpinOption> &spins = TidyRun::spinOptions();
    auto addSpin = [&](const TidyRun::SpinOption &o, int row) {
        auto *label = new QLabel(o.caption, box);
        auto *spin = new QSpinBox(box);
        spin->setObjectName(o.control);
        // The range comes before the value: a QSpinBox starts with 0 to 99 and would cut a larger
        // default down to 99.
        spin->setRange(o.minimum, o.maximum);
        spin->setValue(o.defaultValue);
        spin->setToolTip(o.tooltip);
        spin->setToolTipDuration(TooltipMs);
        label->setBuddy(spin);
        auto *line = new QHBoxLayout;
        line->addWidget(label);
        line->addWidget(spin);
        if (!o.note.isEmpty())
            line->addWidget(new QLabel(o.note, box));
        line->addStretch();
        grid->addLayout(line, row, 0, 1, 2);
    };
    // i counts the check boxes of this group, while row counts grid rows and moves on for spin
    // lines too.
    int i = 0;
    int row = 0;
    const bool markup = group == TidyRun::Group::Markup;
    // The wrap length heads the pretty-print options; the indent spaces follow the indent
    // of attributes, next to the other indent options.
    if (!markup)
        addSpin(spins.at(0), row++);
    for (const TidyRun::CheckOption &o : TidyRun::checkOptions()) {
        if (o.group != group)
            continue;
        auto *check = new QCheckBox(o.caption, box);
        check->setObjectName(o.control);
        check->setChecked(o.defaultOn);
        check->setEnabled(o.available);
        check->setToolTip(o.tooltip);
        check->setToolTipDuration(TooltipMs);
        if (markup) {
            // Two columns, filled down.
            const int half = 12;
            // The 14th box has i = 13 and lands in row 13 % 12 = 1, column 13 / 12 = 1. A 25th box
            // would open a third column.
            grid->addWidget(check, i % half, i / half);
        } else {
            grid->addWidget(check, row++, 0, 1, 2);
            // The spin line takes a row of its own, so the check boxes after it move down by one.
            if (o.control == QLatin1String("chkIndentAttributes"))
                addSpin(spins.at(1), row++);
        }
        ++i;
    }
    // rowCount() is one past the last row in use; the stretch there takes up spare height and
    // keeps the options together at the top.
    grid->setRowStretch(grid->rowCount(), 1);
    return box;
}

// Starts from the defaults, so an option whose control is not found keeps its default value.
// Disabled boxes are read like the others.
TidyRun::Choices TfrmTidy::choices() const
{
    TidyRun::Choices c = TidyRun::Choices::defaults();
    for (const TidyRun::CheckOption &o : TidyRun::checkOptions())
        if (auto *check = findChild<QCheckBox *>(o.control))
            c.checked[o.control] = check->isChecked();
    for (const TidyRun::SpinOption &o : TidyRun::spinOptions())
        if (auto *spin = findChild<QSpinBox *>(o.control))
            c.values[o.control] = spin->value();
    return c;
}

void TfrmTidy::cmdTidyClick()
{
    // One run at a time: a further click is ignored while the job object exists.
    if (m_job)
        return;
    // m_view becomes null when the editor is destroyed while the dialog is open; there is then no
    // text to tidy.
    if (!m_view) {
        reject();
        return;
    }
    const QByteArray text = m_view->bytes();
    const bool xml = TidyRun::parsesAsXml(m_fileName);
    const TidyRun::Choices chosen = choices();
    // The work captures its own shared pointer and copies, not the dialog, so the
    // TidyRun::Document stays alive even if the dialog is destroyed during the run.
    auto tidy = m_tidy;
    auto result = std::make_shared<TidyRun::Result>();
    // The completion callback may come after the dialog is gone; the guarded pointer then makes it
    // do nothing.
    QPointer<TfrmTidy> self(this);
    m_job = TextJob::start(
        m_ws, this, QStringLiteral("Running HTML Tidy"),
        [tidy, chosen, text, xml, result](WorkControl &) {
            *result = tidy->run(chosen, text, xml);
        },
        [self, result] {
            if (self)
                self->finishRun(*result);
        });
    // Without a job there is no finished signal to wait for, so the button must not be disabled.
    if (!m_job)
        return;
    cmdTidy->setEnabled(false);
    connect(m_job, &TextJob::finished, this, [this] { cmdTidy->setEnabled(true); });
}

void TfrmTidy::finishRun(const TidyRun::Result &result)
{
    // Fewer than three bytes count as no result: an output of just CR LF has size 2 and brings up
    // the message instead of a new document. The dialog closes in both cases.
    if (result.output.size() < 3) {
        ShowError(TidyRun::refusalMessage());
    } else {
        m_ws.newDocument(decodeText(result.output));
        m_ws.newDocument(
            TidyRun::reportLines(m_fileName, result.messages).join(QLatin1String("\r\n")));
    }
    accept();
}

// Reached from accept and reject alike, so Cancel also keeps the options and the placement for the
// next time.
void TfrmTidy::done(int result)
{
    if (m_job)
        m_job->stop();
    QSettings &s = SettingsStore::instance().settings();
    FormSettings::savePlacement(this, FormSettings::Position, s);
    FormSettings::saveControls(this, savedControls(), s);
    QDialog::done(result);
}
