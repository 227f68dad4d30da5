#pragma once

#include <QAccessibleWidget>

class ProgressStrip;

// What a screen reader is told of a ProgressStrip: a progress bar named for
// the copy, its value the percent done (0 to 100), read in words as "45%".
// The strip paints itself, so without this a reader sees an unnamed blank.
class ProgressStripAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressStripAccessible(ProgressStrip* strip);

    // Makes every ProgressStrip answer with this interface (once per process).
    static void install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    ProgressStrip* strip() const;
};
