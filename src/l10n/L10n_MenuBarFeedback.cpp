// Texts: Menu-bar panel, completion notices, speed history and feedback.
#include "l10n/L10n.h"

#include "l10n/CountText.h"
#include "platform/BuildInfo.h"

// Holds the wording for the menu-bar panel, the copy notices, the speed display and the feedback
// form. Most texts are constant pairs passed to localized with Chinese first; those that mention a
// count, a name or a size pass numbered placeholders to filled. Nothing is stored or computed
// here, so the methods can be called in any order. Some results are fragments that need a value
// placed next to them, and their spacing and punctuation are part of the text.
QString L10n::menuShowApp() {
    return localized(QStringLiteral("显示 ZavuRovuzod"),
                     QStringLiteral("Show Vovi Redoroz"));
}

QString L10n::menuHideIcon() {
    return localized(QStringLiteral("隐藏菜单栏图标"),
                     QStringLiteral("Hide Menu Bar Icon"));
}

QString L10n::menuBarWaiting() {
    return localized(QStringLiteral("就绪，等待拷贝任务"),
                     QStringLiteral("Ready, waiting for copy tasks"));
}

QString L10n::menuBarOpenWindow() {
    return localized(QStringLiteral("打开主窗口"),
                     QStringLiteral("Open Main Window"));
}

// The count passes through CountText::grouped, the same route as the file counts, so numbers in
// the panel and in the notices are formatted alike.
QString L10n::menuBarTaskCount(int count) {
    return filled(QStringLiteral("{1} 任务"),
                  QStringLiteral("{1} tasks"),
                  {CountText::grouped(count)});
}

QString L10n::soundPickerTitle() {
    return localized(QStringLiteral("选择完成提示音"),
                     QStringLiteral("Select Completion Sound"));
}

// This is the description alone, without file patterns. A Qt file dialog filter needs the patterns
// in parentheses after it, such as "(*.wav)", so they have to be added where the filter is built.
QString L10n::soundPickerFilter() {
    return localized(QStringLiteral("音频文件"),
                     QStringLiteral("Audio files"));
}

// The sentence announces that the built-in sound takes over, but this method only words it. It
// belongs where that fallback really happens.
QString L10n::soundFileUnplayable(const QString& fileName) {
    return filled(QStringLiteral("无法播放“{1}”，将改用内置提示音"),
                  QStringLiteral("“{1}” cannot be played; the built-in sound plays instead"),
                  {fileName});
}

// Has the same wording as the error-free title of copierCopyCompleteTitle but is a separate
// literal, so editing one leaves the other unchanged.
QString L10n::watchCopyComplete() {
    return localized(QStringLiteral("✅ 拷贝完成"),
                     QStringLiteral("✅ Copy Complete"));
}

QString L10n::watchCopyFailed() {
    return localized(QStringLiteral("❌ 拷贝失败"),
                     QStringLiteral("❌ Copy Failed"));
}

// The size arrives as finished text, unit included, and is placed in parentheses as it is; only
// the count is formatted here. For name "A001", count 12 and size "3 GB" the English text is
// "A001: 12 files (3 GB) copied successfully".
QString L10n::watchCopyCompleteBody(const QString& name, int count, const QString& size) {
    return filled(QStringLiteral("{1}: {2} 个文件 ({3}) 已成功拷贝"),
                  QStringLiteral("{1}: {2} files ({3}) copied successfully"),
                  {name, CountText::grouped(count), size});
}

// Names the copy but gives no cause, so details of the error have to be shown elsewhere.
QString L10n::watchCopyFailedBody(const QString& name) {
    return filled(QStringLiteral("{1}: 拷贝过程中出现错误"),
                  QStringLiteral("{1}: Error during copy"),
                  {name});
}

// Starts a set of title and body pairs for success, failure, start, progress and warning. They
// take no arguments and so name no card, count or size, unlike the watchCopy bodies above. A title
// should be used with the body of the same moment.
QString L10n::watchMomentSuccessTitle() {
    return localized(QStringLiteral("✅ 拷贝成功"),
                     QStringLiteral("✅ Copy Succeeded"));
}

QString L10n::watchMomentSuccessBody() {
    return localized(QStringLiteral("拷贝任务已成功完成"),
                     QStringLiteral("The copy task finished successfully"));
}

QString L10n::watchMomentFailureTitle() {
    return localized(QStringLiteral("❌ 拷贝出错"),
                     QStringLiteral("❌ Copy Error"));
}

QString L10n::watchMomentFailureBody() {
    return localized(QStringLiteral("拷贝任务出现错误"),
                     QStringLiteral("The copy task ran into an error"));
}

QString L10n::watchMomentStartTitle() {
    return localized(QStringLiteral("▶️ 拷贝开始"),
                     QStringLiteral("▶️ Copy Started"));
}

QString L10n::watchMomentStartBody() {
    return localized(QStringLiteral("拷贝任务已开始"),
                     QStringLiteral("A copy task has started"));
}

// The hourglass and the other signs in these titles are part of the text, so a caller that adds
// its own symbol would show two.
QString L10n::watchMomentProgressTitle() {
    return localized(QStringLiteral("⏳ 正在拷贝"),
                     QStringLiteral("⏳ Copying"));
}

QString L10n::watchMomentProgressBody() {
    return localized(QStringLiteral("拷贝任务正在进行"),
                     QStringLiteral("The copy task is under way"));
}

QString L10n::watchMomentWarningTitle() {
    return localized(QStringLiteral("⚠️ 请注意"),
                     QStringLiteral("⚠️ Attention"));
}

QString L10n::watchMomentWarningBody() {
    return localized(QStringLiteral("拷贝任务需要您注意"),
                     QStringLiteral("The copy task needs your attention"));
}

QString L10n::speedRealtime() {
    return localized(QStringLiteral("实时速度"),
                     QStringLiteral("Realtime Speed"));
}

QString L10n::speedPeak() {
    return localized(QStringLiteral("峰值"),
                     QStringLiteral("Peak"));
}

QString L10n::speedBaseline() {
    return localized(QStringLiteral("基线"),
                     QStringLiteral("Baseline"));
}

QString L10n::speedAverage() {
    return localized(QStringLiteral("平均"),
                     QStringLiteral("Avg"));
}

QString L10n::speedSamples() {
    return localized(QStringLiteral("采样点"),
                     QStringLiteral("samples"));
}

QString L10n::speedLatest() {
    return localized(QStringLiteral("最新"),
                     QStringLiteral("Latest"));
}

// A unit to be put straight after a number. The English text starts with a space and the Chinese
// one does not, giving "12 files/s" and "12个/秒"; trimming the result would join the English number
// and unit.
QString L10n::speedFilesPerSec() {
    return localized(QStringLiteral("个/秒"),
                     QStringLiteral(" files/s"));
}

QString L10n::feedbackTitle() {
    return localized(QStringLiteral("反馈与建议"),
                     QStringLiteral("Feedback & Suggestions"));
}

QString L10n::feedbackTypeLabel() {
    return localized(QStringLiteral("反馈类型"),
                     QStringLiteral("Feedback Type"));
}

// Labels the title field inside the form, whereas feedbackTitle is the heading for feedback as a
// whole.
QString L10n::feedbackTitleLabel() {
    return localized(QStringLiteral("标题"),
                     QStringLiteral("Title"));
}

QString L10n::feedbackTitlePlaceholder() {
    return localized(QStringLiteral("简要描述你的问题或建议…"),
                     QStringLiteral("Briefly describe your issue…"));
}

QString L10n::feedbackDescriptionLabel() {
    return localized(QStringLiteral("详细描述"),
                     QStringLiteral("Description"));
}

QString L10n::feedbackContactLabel() {
    return localized(QStringLiteral("联系方式（选填）"),
                     QStringLiteral("Contact (optional)"));
}

QString L10n::feedbackContactPlaceholder() {
    return localized(QStringLiteral("邮箱地址，方便一对一回复"),
                     QStringLiteral("Email address for personal reply"));
}

// Words the choice to attach diagnostics; the labels for app version, system version and report
// time are separate texts further down.
QString L10n::feedbackSystemInfoLabel() {
    return localized(QStringLiteral("附带系统诊断信息"),
                     QStringLiteral("Include system diagnostics"));
}

// The endpoint may be left blank: the placeholder below tells the user that an empty field means
// saving locally, so the two texts depend on that behaviour being kept.
QString L10n::feedbackEndpointLabel() {
    return localized(QStringLiteral("上报端点"),
                     QStringLiteral("Report Endpoint"));
}

QString L10n::feedbackEndpointPlaceholder() {
    // The Chinese placeholder shows an example address on a reserved host.
    return localized(QStringLiteral("https://your-server.invalid/api/feedback（留空则保存本地）"),
                     QStringLiteral("Endpoint URL (empty to save locally)"));
}

QString L10n::feedbackSubmit() {
    return localized(QStringLiteral("提交反馈"),
                     QStringLiteral("Submit Feedback"));
}

QString L10n::feedbackSubmitting() {
    return localized(QStringLiteral("提交中…"),
                     QStringLiteral("Submitting…"));
}

QString L10n::feedbackUnsent() {
    return localized(QStringLiteral("未发送"),
                     QStringLiteral("Unsent"));
}

// First of the feedback types. Each of the four types has a matching description placeholder
// below, so a new type needs a text in both groups.
QString L10n::feedbackBugReport() {
    return localized(QStringLiteral("Bug 报告"),
                     QStringLiteral("Bug Report"));
}

QString L10n::feedbackFeatureRequest() {
    return localized(QStringLiteral("功能建议"),
                     QStringLiteral("Feature Request"));
}

// Its English label is "Suggestion", and the placeholder that belongs to it is
// feedbackSuggestionPlaceholder; the Chinese wording of the two shows the link.
QString L10n::feedbackImprovement() {
    return localized(QStringLiteral("改进意见"),
                     QStringLiteral("Suggestion"));
}

QString L10n::feedbackOther() {
    return localized(QStringLiteral("其他"),
                     QStringLiteral("Other"));
}

// Contains line breaks and a numbered list, so it needs an input field that can show several
// lines.
QString L10n::feedbackBugPlaceholder() {
    return localized(QStringLiteral("请描述 Bug 的复现步骤：\n1. 做了什么操作\n2. 期望的结果\n3. 实际发生了什么"),
                     QStringLiteral("Describe how to reproduce the bug:\n1. What you did\n2. Expected result\n3. What actually happened"));
}

QString L10n::feedbackFeaturePlaceholder() {
    return localized(QStringLiteral("请描述你希望增加的功能，以及使用场景"),
                     QStringLiteral("Describe the feature you'd like and its use case"));
}

QString L10n::feedbackSuggestionPlaceholder() {
    return localized(QStringLiteral("请描述你的改进意见"),
                     QStringLiteral("Describe your suggestion"));
}

QString L10n::feedbackOtherPlaceholder() {
    return localized(QStringLiteral("请描述你的反馈…"),
                     QStringLiteral("Describe your feedback…"));
}

// Returns just the label for the app version; the version value itself is not part of the text.
QString L10n::feedbackSystemInfoPreview() {
    return localized(QStringLiteral("应用版本"),
                     QStringLiteral("App Version"));
}

QString L10n::feedbackSystemVersion() {
    return localized(QStringLiteral("系统版本"),
                     QStringLiteral("System Version"));
}

QString L10n::feedbackTime() {
    return localized(QStringLiteral("反馈时间"),
                     QStringLiteral("Report Time"));
}

QString L10n::feedbackSubmitted() {
    return localized(QStringLiteral("反馈已成功提交，感谢您的意见！"),
                     QStringLiteral("Feedback submitted. Thank you!"));
}

// Tells the user that the saved feedback can be exported as JSON, so the wording has to change if
// that export does.
QString L10n::feedbackSavedLocal() {
    return localized(QStringLiteral("反馈已保存到本地。可导出 JSON 文件发送给开发者。"),
                     QStringLiteral("Feedback saved locally. Export JSON to send to developer."));
}

// Ends in a colon, followed in English by a space, because the detail is meant to come directly
// after it. Trimming it would remove the gap in the English sentence.
QString L10n::feedbackNetworkFailed() {
    return localized(QStringLiteral("网络提交失败，已保存到本地："),
                     QStringLiteral("Network submission failed, saved locally: "));
}

// First of the submission failure reasons. They are fixed texts without arguments, so a status
// code or a server message has to be added by whoever shows them.
QString L10n::feedbackInvalidURL() {
    return localized(QStringLiteral("上报地址格式无效"),
                     QStringLiteral("Invalid endpoint URL"));
}

QString L10n::feedbackEncodingFailed() {
    return localized(QStringLiteral("数据编码失败"),
                     QStringLiteral("Data encoding failed"));
}

QString L10n::feedbackNoResponse() {
    return localized(QStringLiteral("服务端无响应"),
                     QStringLiteral("No server response"));
}

// One text covers both 401 and 403, since the advice to the user is the same: check the key set
// for the endpoint.
QString L10n::feedbackAuthFailed() {
    return localized(QStringLiteral("上报接口认证失败（401/403），请检查端点密钥配置"),
                     QStringLiteral("Auth failed (401/403), check endpoint key"));
}

QString L10n::feedbackServerError() {
    return localized(QStringLiteral("服务端错误"),
                     QStringLiteral("Server error"));
}

// Meant for a reply that did arrive but fits none of the other reasons, in contrast to
// feedbackNoResponse, where nothing came back.
QString L10n::feedbackUnexpectedStatus() {
    return localized(QStringLiteral("意外的响应状态"),
                     QStringLiteral("Unexpected response status"));
}
