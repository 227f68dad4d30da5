/*
 * Builds the feedback sheet and carries its input to a FeedbackService. The constructor creates
 * every widget once; after that, refresh derives what they show from the fields, the selected type
 * and the service, and it runs again on each edit, toggle or service change. submitFeedback stores
 * the endpoint, makes the entry and hands it over, while exportPending writes the queued entries
 * to a chosen file. Both can finish after the sheet is closed, so their callbacks hold guarded
 * pointers or copies and report through OutcomeNotice. The service therefore belongs to the
 * application object, and the destructor arranges its deletion.
 */
#include "views/info/FeedbackView.h"
#include "views/shared/ReadableText.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"

#include "services/FeedbackService.h"
#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "platform/AtomicFile.h"
#include "platform/BuildInfo.h"
#include "platform/Console.h"
#include "views/history/HistoryStyle.h"
#include "views/info/FeedbackForm.h"
#include "views/info/InfoSheetParts.h"
#include "views/shared/BackgroundExport.h"
#include "views/shared/Divider.h"
#include "views/shared/FileChooser.h"
#include "views/shared/OutcomeNotice.h"
#include "views/shared/Palette.h"
#include "views/shared/ReturnKeyGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace HistoryStyle;

namespace {

QLabel* fieldLabel(const QString& text, QWidget* parent) {
    return plainLabel(text, 11, QFont::Medium, Palette::neutral(), parent);
}

// A layout that fills `box` to its edges, its parts `spacing` apart: the
// form's rows line up with the sheet's margins.
template <typename Layout>
Layout* edgeToEdge(QWidget* box, int spacing) {
    auto* layout = new Layout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// Puts a caption above a field. The field may arrive without a parent, as the constructor's three
// do; the box adopts it here and so owns it.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = edgeToEdge<QVBoxLayout>(box, 4);
    column->addWidget(fieldLabel(label, box));
    field->setParent(box);
    column->addWidget(field);
    return box;
}

}  // namespace

// The service's parent is the application object, not this dialog, so deleting the sheet does not
// take a running submission with it. The widgets must all exist before the signals are connected
// and refresh first runs, because refresh uses their pointers without checking them.
FeedbackView::FeedbackView(QWidget* parent)
    : QDialog(parent), m_service(new FeedbackService(qApp)), m_appVersion(BuildInfo::version()),
      m_systemVersion(FeedbackForm::systemVersion()) {
    setObjectName(QStringLiteral("feedbackSheet"));
    // Closing deletes the sheet, so it has to be created with new, and callers must not use their
    // pointer after the close unless it is guarded.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L10n::feedbackTitle());
    setFixedSize(520, 580);
    // Replaced before anything reads it, so the preview and the submitted entry carry the same
    // version.
    if (m_appVersion.isEmpty()) m_appVersion = QStringLiteral("1.0");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(16, 12, 16, 12);
    headerRow->addWidget(symbolLabel(QStringLiteral("bubble.left.and.bubble.right.fill"), 16, Palette::blue(), header));
    headerRow->addWidget(plainLabel(L10n::feedbackTitle(), 15, QFont::Bold, palette().color(QPalette::WindowText), header));
    headerRow->addStretch(1);
    auto* close = new QPushButton(L10n::close(), header);
    close->setObjectName(QStringLiteral("feedbackCloseButton"));
    close->setFlat(true);
    close->setStyleSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { font-size: 12px; border: none; padding: 2px 6px; }")));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(close);
    column->addWidget(header);
    column->addWidget(divider(this, Palette::cssStep(Palette::neutral(), 60), DividerShape::Rule));

    QVBoxLayout* content = nullptr;
    // The call hands back the layout inside the scroll area through its second argument; the
    // widget that layout sits on becomes the parent of the form's rows.
    QScrollArea* scroll = InfoSheetParts::scrollArea(this, &content);
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(16);
    QWidget* area = content->parentWidget();
    content->addWidget(buildTypeRow(area));

    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("feedbackTitleField"));
    m_title->setPlaceholderText(L10n::feedbackTitlePlaceholder());
    AccessibleNames::nameAfter(m_title, L10n::feedbackTitlePlaceholder());
    content->addWidget(labelled(L10n::feedbackTitleLabel(), m_title, area));

    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("feedbackDescriptionField"));
    m_description->setAccessibleName(L10n::a11yFeedbackDescription());
    m_description->setMinimumHeight(100);
    content->addWidget(labelled(L10n::feedbackDescriptionLabel(), m_description, area));

    m_contact = new QLineEdit;
    m_contact->setObjectName(QStringLiteral("feedbackContactField"));
    m_contact->setPlaceholderText(L10n::feedbackContactPlaceholder());
    AccessibleNames::nameAfter(m_contact, L10n::feedbackContactPlaceholder());
    content->addWidget(labelled(L10n::feedbackContactLabel(), m_contact, area));

    m_includeSystemInfo = new QCheckBox(L10n::feedbackSystemInfoLabel(), area);
    m_includeSystemInfo->setObjectName(QStringLiteral("feedbackSystemInfoToggle"));
    // System information goes with the entry unless the user clears the box. The toggled signal is
    // not connected yet, so this does not call refresh too early.
    m_includeSystemInfo->setChecked(true);
    content->addWidget(m_includeSystemInfo);
    m_preview = new QFrame(area);
    m_preview->setObjectName(QStringLiteral("feedbackSystemInfoPreview"));
    // The selector names this one frame, so the background and rounded corners are not repeated on
    // the labels inside it.
    m_preview->setStyleSheet(QStringLiteral("#feedbackSystemInfoPreview { background: %1; border-radius: 4px; }").arg(Palette::cssStep(Palette::neutral(), 8)));
    // Its lines read on the grey it lays over the sheet.
    ReadableText::setGround(m_preview, Palette::withAlphaStep(Palette::neutral(), 8));
    auto* previewColumn = new QVBoxLayout(m_preview);
    previewColumn->setContentsMargins(8, 8, 8, 8);
    previewColumn->setSpacing(3);
    // One label for each line that systemInfoPreview returns; they stay empty until refresh fills
    // them. A fourth line there would need a fourth label here.
    for (int i = 0; i < 3; ++i) {
        QLabel* line = plainLabel(QString(), 10, QFont::Normal, Palette::neutral(), m_preview);
        line->setWordWrap(true);
        m_previewLines << line;
        previewColumn->addWidget(line);
    }
    content->addWidget(m_preview);

    content->addWidget(buildEndpointRow(area));
    content->addWidget(buildActionRow(area));
    content->addWidget(statusRow(QStringLiteral("feedbackErrorRow"), QStringLiteral("exclamationmark.triangle.fill"),
                                 Palette::orange(), &m_errorText, area));
    // statusRow hands out the label and returns the row as a plain widget for the layout; the row
    // is found again as the label's parent, and refresh shows or hides it whole.
    m_errorRow = m_errorText->parentWidget();
    content->addWidget(statusRow(QStringLiteral("feedbackSuccessRow"), QStringLiteral("checkmark.circle.fill"), Palette::green(),
                                 &m_successText, area));
    m_successRow = m_successText->parentWidget();
    content->addStretch(1);
    column->addWidget(scroll, 1);

    // The endpoint field is left out on purpose of its own rule: it acts on Return or on submit,
    // not on each keystroke.
    connect(m_title, &QLineEdit::textChanged, this, &FeedbackView::refresh);
    connect(m_description, &QPlainTextEdit::textChanged, this, &FeedbackView::refresh);
    connect(m_includeSystemInfo, &QCheckBox::toggled, this, &FeedbackView::refresh);
    connect(m_service, &FeedbackService::changed, this, &FeedbackView::refresh);
    // Return stores the endpoint in its field and does nothing in the others;
    // it never takes the header's Close with what was written.
    ReturnKeyGuard::install(this);
    refresh();
}

FeedbackView::~FeedbackView() {
    // The guarded pointer is null if the service has already been deleted, for instance together
    // with the application object.
    if (!m_service) return;
    // A submission still under way finishes (posted or queued) on its own.
    if (m_service->isSubmitting())
        connect(m_service, &FeedbackService::submitFinished, m_service, &QObject::deleteLater);
    else
        m_service->deleteLater();
}

QWidget* FeedbackView::buildTypeRow(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = edgeToEdge<QVBoxLayout>(box, 6);
    column->addWidget(fieldLabel(L10n::feedbackTypeLabel(), box));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (FeedbackType type : allFeedbackTypes()) {
        auto* button = new QPushButton(glyph(icon(type)) + QLatin1Char(' ') + displayName(type), box);
        button->setObjectName(QStringLiteral("feedbackType_") + toRawValue(type));
        // The visible text starts with a glyph; the name given here is the type's wording alone.
        AccessibleNames::nameAfter(button, displayName(type));
        button->setCursor(Qt::PointingHandCursor);
        // The type is captured by value because the loop variable is gone by the time of a click.
        connect(button, &QPushButton::clicked, this, [this, type] { setSelectedType(type); });
        // Appended in the order of allFeedbackTypes; refresh matches buttons to types by index and
        // relies on it.
        m_typeButtons << button;
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    return box;
}

QWidget* FeedbackView::buildEndpointRow(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* column = edgeToEdge<QVBoxLayout>(box, 4);
    auto* labelRow = new QHBoxLayout;
    labelRow->addWidget(fieldLabel(L10n::feedbackEndpointLabel(), box));
    m_endpointMark = symbolLabel(QStringLiteral("checkmark.circle.fill"), 10, Palette::green(), box);
    m_endpointMark->setObjectName(QStringLiteral("feedbackEndpointConfigured"));
    labelRow->addWidget(m_endpointMark);
    labelRow->addStretch(1);
    column->addLayout(labelRow);
    m_endpoint = new QLineEdit(FeedbackService::endpointURL(), box);
    m_endpoint->setObjectName(QStringLiteral("feedbackEndpointField"));
    m_endpoint->setPlaceholderText(L10n::feedbackEndpointPlaceholder());
    AccessibleNames::nameAfter(m_endpoint, L10n::feedbackEndpointPlaceholder());
    // Return stores the text as typed; typing alone stores nothing.
    connect(m_endpoint, &QLineEdit::returnPressed, this, [this] {
        // The mark beside the label depends on the stored endpoint, so refresh has to follow the
        // store.
        FeedbackService::setEndpointURL(m_endpoint->text());
        refresh();
    });
    column->addWidget(m_endpoint);
    return box;
}

QWidget* FeedbackView::buildActionRow(QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* row = edgeToEdge<QHBoxLayout>(box, 10);
    m_submit = new QPushButton(box);
    m_submit->setObjectName(QStringLiteral("feedbackSubmitButton"));
    m_submit->setCursor(Qt::PointingHandCursor);
    connect(m_submit, &QPushButton::clicked, this, &FeedbackView::submitFeedback);
    row->addWidget(m_submit);
    // Created without text; refresh writes its label with the count and hides it while the queue
    // is empty.
    m_exportPending = new QPushButton(box);
    m_exportPending->setObjectName(QStringLiteral("feedbackExportPendingButton"));
    m_exportPending->setFlat(true);
    m_exportPending->setCursor(Qt::PointingHandCursor);
    m_exportPending->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: %1; font-size: 11px; border: none; }").arg(Palette::css(Palette::orange()))), m_exportPending));
    connect(m_exportPending, &QPushButton::clicked, this, &FeedbackView::exportPending);
    row->addWidget(m_exportPending);
    row->addStretch(1);
    return box;
}

// Builds one tinted message row with an icon and returns it, and stores its label in *text, which
// must not be null. The object name also serves as the style selector, so each row needs its own.
QWidget* FeedbackView::statusRow(const QString& objectName, const QString& icon, const QColor& color, QLabel** text,
                                 QWidget* parent) {
    auto* row = new QFrame(parent);
    row->setObjectName(objectName);
    row->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 5px; }").arg(objectName, Palette::cssStep(Palette::withAlpha(color, 0.06))));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    // Keeps the icon beside the first line when a long message wraps.
    layout->addWidget(symbolLabel(icon, 10, color, row), 0, Qt::AlignTop);
    *text = plainLabel(QString(), 10, QFont::Normal, color, row);
    (*text)->setWordWrap(true);
    layout->addWidget(*text, 1);
    return row;
}

// Endpoint text that was typed but not stored is replaced at this point. The refresh afterwards
// brings the endpoint mark, the queue count and the preview's time up to date.
void FeedbackView::showEvent(QShowEvent* event) {
    // Each time the form comes on screen it shows the stored endpoint.
    m_endpoint->setText(FeedbackService::endpointURL());
    QDialog::showEvent(event);
    refresh();
}

void FeedbackView::setSelectedType(FeedbackType type) {
    m_type = type;
    refresh();
}

// The method is public and can be called without the button, so it checks for itself that no
// submission is running and that title and description are filled. Otherwise it returns without a
// message.
void FeedbackView::submitFeedback() {
    if (!m_service || m_service->isSubmitting()) return;
    if (!FeedbackForm::canSubmit(m_title->text(), m_description->toPlainText())) return;
    // Stored before the submission starts, because submit receives only the entry, and text typed
    // without Return has not been stored until now.
    FeedbackService::setEndpointURL(m_endpoint->text());
    const FeedbackEntry entry = FeedbackForm::makeEntry(m_type, m_title->text(), m_description->toPlainText(),
                                                        m_contact->text(), m_includeSystemInfo->isChecked(),
                                                        m_appVersion, m_systemVersion, QDateTime::currentDateTime());
    // The callback may run after the sheet, or even the service, has been deleted. Both guarded
    // pointers then read as null, where a captured this would dangle.
    QPointer<FeedbackView> self(this);
    QPointer<FeedbackService> service(m_service);
    m_service->submit(entry, [self, service](bool ok) {
        // Said in the window as well: the sheet may be closed by now.
        if (service) OutcomeNotice::say(FeedbackForm::outcomeText(*service, ok));
        // On failure the title and description stay in the form, even if the entry was queued. On
        // success only these two are cleared; type, contact and check box keep their values.
        // Clearing them fires textChanged, so refresh runs and disables the submit button.
        if (!self || !ok) return;
        self->m_title->clear();
        self->m_description->clear();
    });
    // Puts the button in its submitting state at once if the submission is still under way.
    refresh();
}

void FeedbackView::exportPending() {
    if (!m_service) return;
    // The queue as it is at the press; the file is built and written on a
    // worker once the place is chosen.
    const QList<FeedbackEntry> entries = m_service->pendingEntries();
    FileRequest request;
    request.objectName = QStringLiteral("feedbackExportPanel");
    request.title = L10n::feedbackUnsent();
    request.proposedName = QStringLiteral("VoviFeedback_export.json");
    request.nameFilter = QStringLiteral("JSON (*.json)");
    request.suffix = QStringLiteral("json");
    // The export writes a copy; the queue keeps every entry. The outcome is
    // said in the window, which outlives this sheet.
    FileChooser::shared().chooseSaveFile(this, request, [entries](const std::optional<QString>& path) {
        // No path means that no place was chosen; nothing is written and nothing is said.
        if (!path) return;
        // The steps run in order: build the JSON, write it, report the outcome. The lambdas use
        // the copied entries and never this view, so the sheet may close meanwhile. The file is
        // written with mode 0600, in Unix terms readable and writable by its owner only.
        BackgroundExport::run(
            &OutcomeNotice::instance(), *path, [entries] { return FeedbackForm::exportDocument(entries); },
            [](const QString& file, const QByteArray& bytes) { return AtomicFile::write(file, bytes, 0600); },
            [](const BackgroundExport::Outcome& outcome) {
                if (!outcome.ok) {
                    Console::line(QStringLiteral("❌ [Feedback] Export failed: ") + outcome.error);
                    OutcomeNotice::say(L10n::outcomeExportFailed(outcome.error));
                    return;
                }
                OutcomeNotice::say(L10n::outcomeSavedTo(outcome.path));
            });
    });
}

// Recomputes the whole display from current state, so it can be called at any time and any number
// of times once the constructor has built the widgets. It must not change the title, the
// description or the check box: their signals call it, and a change here could make it call
// itself.
void FeedbackView::refresh() {
    for (int i = 0; i < m_typeButtons.size(); ++i) {
        // Selection is kept only in m_type; the buttons are not checkable, so the style is what
        // marks the chosen one.
        const bool selected = allFeedbackTypes().at(i) == m_type;
        m_typeButtons[i]->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(
            selected ? QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 6px;"
                                      " padding: 5px 10px; font-size: 11px; }").arg(Palette::css(Palette::blue()))
                     : QStringLiteral("QPushButton { background: %1; border: none; border-radius: 6px;"
                                      " padding: 5px 10px; font-size: 11px; }").arg(Palette::cssStep(Palette::neutral(), 16))), this));
    }
    m_description->setPlaceholderText(FeedbackForm::placeholder(m_type));
    m_preview->setVisible(m_includeSystemInfo->isChecked());
    // The time shown is that of the latest refresh, not a running clock. The entry takes its own
    // time in submitFeedback, so the two can differ.
    const QStringList preview = FeedbackForm::systemInfoPreview(m_appVersion, m_systemVersion, QDateTime::currentDateTime());
    // value gives an empty string for a missing index, so a shorter list would blank a label
    // instead of reading past the end.
    for (int i = 0; i < m_previewLines.size(); ++i) m_previewLines[i]->setText(preview.value(i));
    m_endpointMark->setVisible(FeedbackService::isConfigured());

    // Here and below, a missing service counts as idle, with no queue and no messages, so the form
    // still draws.
    const bool submitting = m_service && m_service->isSubmitting();
    const bool canSubmit = FeedbackForm::canSubmit(m_title->text(), m_description->toPlainText());
    m_submit->setEnabled(canSubmit && !submitting);
    AccessibleNames::setText(m_submit, submitting ? L10n::feedbackSubmitting()
                                 : glyph(QStringLiteral("paperplane.fill")) + QLatin1Char(' ') + L10n::feedbackSubmit());
    // The colour follows the fields alone, while enabling also needs an idle service: with both
    // fields filled during a submission, the button is blue but disabled and reads as submitting.
    m_submit->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px;"
                                           " padding: 8px 20px; font-size: 12px; font-weight: 500; }")
                                .arg(canSubmit ? Palette::css(Palette::blue()) : Palette::cssStep(Palette::gray(), 102))), m_submit));

    // Counted anew on each refresh, which the service's changed signal also triggers. At 0 the
    // button is hidden, though its text is still set.
    const int pending = m_service ? int(m_service->pendingEntries().size()) : 0;
    m_exportPending->setVisible(pending > 0);
    m_exportPending->setText(glyph(QStringLiteral("tray.and.arrow.down")) + QLatin1Char(' ') + L10n::feedbackUnsent() +
                             QStringLiteral(" (") + CountText::grouped(pending) + QLatin1Char(')'));
    const std::optional<QString> error = m_service ? m_service->lastError() : std::nullopt;
    const std::optional<QString> success = m_service ? m_service->lastSuccessMessage() : std::nullopt;
    // Whether a message exists decides if its row shows, not whether it has text. The two rows are
    // set independently, each from its own optional.
    m_errorRow->setVisible(error.has_value());
    m_errorText->setText(error.value_or(QString()));
    m_successRow->setVisible(success.has_value());
    m_successText->setText(success.value_or(QString()));
}
