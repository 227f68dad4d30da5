/*
 * Fills a dialog with one row per camera preset, each with a coloured icon and a name, above a
 * single close button.
 */
#include "views/cardpicker/CameraPresetSheet.h"

#include "l10n/L10n.h"
#include "model/CameraPosition.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/cardpicker/CardPickerWidgets.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CameraPresetSheet::CameraPresetSheet(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("cameraPresetSheet"));
    // The dialog deletes itself once closed, so it must be created with new, and pointers to it or
    // its list end with it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(L10n::cardPickerManageCameras());
    auto* layout = new QVBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("cameraPresetList"));
    for (const CameraPosition& position : CameraPosition::presets()) {
        // Passing m_list as parent both appends the row and hands its ownership to the list.
        auto* item = new QListWidgetItem(SymbolGlyphs::icon(position.icon, CardChips::cameraColor(position)),
                                         position.name, m_list);
        // Keeps the preset's id with the row, so it can be identified without relying on the
        // displayed name.
        item->setData(Qt::UserRole, position.id);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(L10n::done());
    // A Close button has the reject role, so the box emits rejected, not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
    resize(320, 420);
}
