/*
 * Hands each text on as a signal of one shared object.
 */
#include "views/shared/OutcomeNotice.h"

OutcomeNotice& OutcomeNotice::instance() {
    static OutcomeNotice* notice = new OutcomeNotice();
    return *notice;
}

void OutcomeNotice::say(const QString& text) { emit instance().said(text); }
