#pragma once

#include <QApplication>
#include <QFont>

// The application font scaled for the life of the guard, as a desktop set to
// larger text (or a higher font DPI) gives it.
class LargerFont {
public:
    explicit LargerFont(double factor) : m_before(QApplication::font()) {
        QFont larger = m_before;
        larger.setPointSizeF(m_before.pointSizeF() * factor);
        QApplication::setFont(larger);
    }
    ~LargerFont() { QApplication::setFont(m_before); }
    LargerFont(const LargerFont&) = delete;
    LargerFont& operator=(const LargerFont&) = delete;

private:
    QFont m_before;
};
