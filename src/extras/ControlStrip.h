#pragma once

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QToolBar>

#include <functional>
#include <memory>

class QProgressBar;

// A button of the control strip whose face colour stands for its role
// (green start, red cancel, blue while busy). Labels are disabled buttons.
class StripButton : public QPushButton {
    Q_OBJECT
public:
    explicit StripButton(const QString& title, QWidget* parent = nullptr);
    // The title as given; "&" is kept as written, not taken as a mnemonic.
    void setTitle(const QString& title);
    QString title() const { return m_title; }
    void setBezelColor(const QColor& color);  // an invalid colour is the control colour
    QColor bezelColor() const { return m_bezel; }

private:
    QString m_title;
    QColor m_bezel;
};

// One item the strip holds: its identifier, its view and the name a
// customisation screen would show for it.
struct ControlStripItem {
    QString identifier;
    // Owned by the strip once placed; cleared should anything else delete it,
    // so a refresh never reaches a freed view.
    QPointer<QWidget> view;
    QString customizationLabel;
};

// Linux has no touch strip above the keyboard. This compact tool bar stands
// in for it: it asks its delegate for the item of each identifier in its
// default order when it is populated, and a host can attach it to a window.
class ControlStrip : public QToolBar {
    Q_OBJECT
public:
    // Where the host's own items would go among ours.
    static constexpr const char* kOtherItemsProxy = "otherItemsProxy";

    using Delegate = std::function<std::unique_ptr<ControlStripItem>(const QString& identifier)>;

    explicit ControlStrip(QWidget* parent = nullptr);

    QString customizationIdentifier() const { return m_customizationIdentifier; }
    void setCustomizationIdentifier(const QString& identifier) { m_customizationIdentifier = identifier; }
    QStringList defaultItemIdentifiers() const { return m_defaultItemIdentifiers; }
    void setDefaultItemIdentifiers(const QStringList& identifiers) { m_defaultItemIdentifiers = identifiers; }
    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }

    // Builds the items it does not hold yet, in the default order.
    void populate();
    // The item the strip holds for `identifier` now, or null before it was built.
    const ControlStripItem* itemForIdentifier(const QString& identifier) const;

private:
    QString m_customizationIdentifier;
    QStringList m_defaultItemIdentifiers;
    Delegate m_delegate;
    QHash<QString, ControlStripItem> m_items;
};

// The strip's progress item: a plain view of 150 × 30 holding a 0–100 bar at (0, 5).
class StripProgressView : public QWidget {
    Q_OBJECT
public:
    explicit StripProgressView(QWidget* parent = nullptr);
    QProgressBar* indicator() const { return m_indicator; }
    // The bar's value; out-of-range and non-finite values are kept to 0–100.
    void setValue(double value);
    double value() const { return m_value; }

private:
    QProgressBar* m_indicator;
    double m_value = 0;
};
