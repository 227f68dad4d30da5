#pragma once

#include <QDialog>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The sheet in which a folder template is created or changed. It edits a
// draft only; Save hands the draft to the manager, which stores it.
class TemplateEditorView : public QDialog {
    Q_OBJECT
public:
    struct Draft {
        QString key;  // settled by the manager; never shown
        QString name;
        QString description;
        QString pattern = QStringLiteral("{camera}/{date}");
        QString dateFormat = QStringLiteral("YYYY-MM-DD");
        QString iconName = QStringLiteral("folder.fill");
        bool isFlat = false;
    };
    struct DateFormatChoice {
        QString label;
        QString value;
    };

    TemplateEditorView(Draft draft, bool isNewTemplate, std::function<void(const Draft&)> onSave,
                       QWidget* parent = nullptr);

    // The draft as the fields hold it now.
    Draft draft() const;

    static QList<DateFormatChoice> dateFormatChoices();
    // The preview line of a pattern: the path a copy makes below its
    // destination for a sample project and camera today, between the
    // destination folder's name and the media's.
    static QString previewLine(const QString& pattern, const QString& dateFormat);
    // Why no destination could make the draft's folders (a level longer than
    // any file system takes, whatever project and camera fill it); none for
    // a flat template, whose pattern makes no folder.
    static std::optional<QString> patternProblem(const Draft& draft);

private:
    void update();
    void save();

    std::function<void(const Draft&)> m_onSave;
    QString m_key;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_description = nullptr;
    QLineEdit* m_pattern = nullptr;
    QComboBox* m_dateFormat = nullptr;
    QLabel* m_iconPreview = nullptr;
    QLineEdit* m_icon = nullptr;
    QCheckBox* m_flat = nullptr;
    QWidget* m_previewBox = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_patternProblem = nullptr;
    QPushButton* m_save = nullptr;
};
