#pragma once

#include <QDialog>
#include <QString>

class QVBoxLayout;

// The About sheet: a fixed 460 × 600 read-only page with the icon, name,
// version and build, the tagline, four cards (pain points solved, key
// advantages, technical specifications, version history) and the maker's
// line. Done is its only control.
class AboutView : public QDialog {
    Q_OBJECT
public:
    explicit AboutView(QWidget* parent = nullptr);

    // "v1.4.0 (Build 12)"; "0.0.0" and "1" stand in for what is not known.
    static QString versionCapsuleText(const QString& version, const QString& build);

private:
    QWidget* topBlock(QWidget* parent);
    QWidget* sectionCard(const QString& icon, const QString& title, const QList<QWidget*>& rows, QWidget* parent);
    QWidget* painRow(const QString& icon, const QString& text, QWidget* parent);
    QWidget* advantageRow(const QString& icon, const QString& title, const QString& desc, QWidget* parent);
    QWidget* techRow(const QString& label, const QString& value, QWidget* parent);
    QWidget* versionRow(const QString& version, const QString& date, const QString& desc, QWidget* parent);
};
