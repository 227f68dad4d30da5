#pragma once

#include "extras/ControlStrip.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The copy workflow's control strip: copy, cancel, progress, status, card and
// quick-clean items. It holds no copy logic: its buttons call the host's
// callbacks, and the host writes the state fields and then calls
// refreshStatus(). Setting a field alone changes nothing shown.
class TouchBarProvider : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kCustomizationIdentifier = "com.vovi.ZudurOrodod.touchbar";

    enum class ItemID { copyStart, copyCancel, progress, status, volumeInfo, quickClean };
    static QString identifier(ItemID item);
    // Exact, case-sensitive match with one of the six identifiers.
    static std::optional<ItemID> itemID(const QString& identifier);

    explicit TouchBarProvider(QObject* parent = nullptr);
    ~TouchBarProvider() override;

    // The strip this provider offers; a host attaches it to a window
    // (QMainWindow::addToolBar) and calls populate() on it when it shows it.
    ControlStrip* touchBar() const { return m_touchBar.data(); }
    void setTouchBar(ControlStrip* bar);
    std::unique_ptr<ControlStrip> makeTouchBar();

    // The delegate's answer: a new item for a known identifier, else null.
    std::unique_ptr<ControlStripItem> makeItem(const QString& identifier);

    // Writes progress, status, activity and the card into the items the
    // strip holds now; items not built yet are left alone.
    void refreshStatus();

    void handleCopyStart();
    void handleCancel();
    void handleClean();

    std::function<void()> onCopyStart;
    std::function<void()> onCancel;
    std::function<void()> onClean;

    double copyProgress = 0;
    QString copyStatus = QStringLiteral("Ready");
    std::optional<QString> volumeName;
    qint64 volumeFiles = 0;
    bool isActive = false;

    // The card label's text after a refresh.
    static QString cardLabelText(const std::optional<QString>& name, qint64 files);

private:
    QPointer<ControlStrip> m_touchBar;
    bool m_ownsTouchBar = false;
};
