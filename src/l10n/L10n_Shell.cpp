// Texts: the main window's own additions.
#include "l10n/L10n.h"

QString L10n::feedbackSaveLocalFailed() {
    return localized(QStringLiteral("反馈未能保存到本地，请稍后重试，或复制内容后通过其他方式发送给开发者。"),
                     QStringLiteral("Feedback could not be saved locally. Please try again, or copy your text and send it to the developer another way."));
}

QString L10n::contentQuitWhileCopying() {
    return localized(QStringLiteral("拷贝仍在进行中。要取消拷贝并关闭窗口吗？"),
                     QStringLiteral("A copy is still running. Cancel it and close the window?"));
}

QString L10n::contentKeepCopying() {
    return localized(QStringLiteral("继续拷贝"),
                     QStringLiteral("Keep Copying"));
}
