#pragma once

#include "platform/VolumeEjector.h"

#include <QString>

class QWidget;

// How a refused eject is told: the card's name and the reason, in the
// current language.
namespace EjectRefusal {

// "A001 could not be ejected: it is still in use".
QString text(const QString& name, const EjectResult& result);

// Tells it in an alert over `parent`'s window, which the user closes.
void show(QWidget* parent, const QString& name, const EjectResult& result);

}  // namespace EjectRefusal
