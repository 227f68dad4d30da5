#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// A tag the user puts on a card to say which camera or role recorded it.
// Catalogue operations read and write the whole stored list each time.
struct CameraPosition {
    QString id;
    QString name;
    QString icon;
    QString colorName;

    CameraPosition() = default;
    CameraPosition(QString id, QString name, QString icon, QString colorName)
        : id(std::move(id)), name(std::move(name)), icon(std::move(icon)), colorName(std::move(colorName)) {}

    bool operator==(const CameraPosition&) const = default;

    // One entry of the colour palette: its name and its label in the current language.
    struct PaletteEntry {
        QString name;
        QString label;
    };

    // The palette name `colorName` draws in, or std::nullopt when it names no
    // palette entry (exact, case-sensitive): such a position draws in the
    // secondary colour. Views turn the name into a colour.
    std::optional<QString> paletteColorName() const;

    QJsonObject toJson() const;
    // Every key must be present and a string.
    static std::optional<CameraPosition> fromJson(const QJsonValue& value);

    static QList<CameraPosition> builtIn();
    static QList<PaletteEntry> presetColors();

    // The catalogue, stored under "copier_all_camera_presets".
    static QList<CameraPosition> presets();
    static void addPreset(const QString& name, const QString& icon, const QString& colorName = QStringLiteral("orange"));
    static void removePreset(const CameraPosition& position);
    static void updatePreset(const CameraPosition& position);
    static void resetToDefaults();
    static QList<CameraPosition> loadAllPresets();
    static void saveAllPresets(const QList<CameraPosition>& positions);

    // List encoding shared with the per-volume assignments.
    static QByteArray encodeList(const QList<CameraPosition>& positions);
    static std::optional<QList<CameraPosition>> decodeList(const QByteArray& data);
};

size_t qHash(const CameraPosition& position, size_t seed = 0);

inline constexpr const char* kCameraPresetsKey = "copier_all_camera_presets";
