/*
 * Puts word joiners between the characters of a Chinese text where a line must not break. The word
 * boundaries come first from ICU's dictionary, then those falling inside a word of the
 * application's own list are erased, and last the text is copied with a joiner at each remaining
 * unbroken place that needs one. Boundaries are kept as one flag per UTF-16 position, the unit
 * both QString and ICU count in. The ICU iterator is kept per thread and used again from call to
 * call.
 */
#include "l10n/WholeWords.h"

#include <QList>
#include <QStringList>

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace WholeWords {

namespace {

// Drawn as nothing but still a character: a text that received joiners is longer than its source
// and no longer compares equal to it, so keep such results for display and out of lookups and
// paths.
constexpr QChar kJoiner(0x2060);

// Characters a line may break before or after without a blank: Chinese and
// Japanese script and their full-width signs.
bool breaksWithoutBlank(QChar c) {
    // Script alone is not enough: signs such as "。" (U+3002) and "，" (U+FF0C) are shared between
    // scripts and do not count as Han, so their two ranges are tested by number.
    const QChar::Script script = c.script();
    return script == QChar::Script_Han || script == QChar::Script_Hiragana || script == QChar::Script_Katakana ||
           (c.unicode() >= 0x3000 && c.unicode() <= 0x303F) || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
}

// Narrower than breaksWithoutBlank: kept() uses it to decide whether a text has Chinese at all, so
// a text of kana alone is left unchanged.
bool isHan(QChar c) { return c.script() == QChar::Script_Han; }

// Words of this application's texts that the dictionary splits ("校|验"),
// or splits where a reader would not ("在校|验" for "在|校验"). A word of
// them is never broken, wherever the dictionary puts its boundaries.
const QStringList& ownWords() {
    // Built once, at the first call. The order of the entries does not matter, since each one can
    // only erase boundaries. A longer entry adds to the shorter ones inside it: "目标" and "位置"
    // alone would leave a break between them, and "目标位置" removes it.
    static const QStringList words{
        QStringLiteral("校验"),     QStringLiteral("勾选"),     QStringLiteral("文件夹"),   QStringLiteral("读取"),
        QStringLiteral("废纸篓"),   QStringLiteral("预览"),     QStringLiteral("音频"),     QStringLiteral("存储卡"),
        QStringLiteral("遍历"),     QStringLiteral("加载"),     QStringLiteral("逐个"),     QStringLiteral("一并"),
        QStringLiteral("只读"),     QStringLiteral("写入"),     QStringLiteral("插拔"),     QStringLiteral("白名单"),
        QStringLiteral("多选"),     QStringLiteral("全选"),     QStringLiteral("已选"),     QStringLiteral("所选"),
        QStringLiteral("核实"),     QStringLiteral("记下"),     QStringLiteral("早于"),     QStringLiteral("此项"),
        QStringLiteral("旧版本"),   QStringLiteral("对上"),     QStringLiteral("读回"),     QStringLiteral("误删"),
        QStringLiteral("误操作"),   QStringLiteral("清空"),     QStringLiteral("拔出"),     QStringLiteral("一键"),
        QStringLiteral("根目录"),   QStringLiteral("管理器"),   QStringLiteral("副本"),     QStringLiteral("证实"),
        QStringLiteral("目标"),     QStringLiteral("位置"),     QStringLiteral("更改"),     QStringLiteral("拷贝"),
        QStringLiteral("网盘"),     QStringLiteral("外置"),     QStringLiteral("详情"),     QStringLiteral("短语"),
        QStringLiteral("卡名"),     QStringLiteral("习惯性"),   QStringLiteral("摘要"),     QStringLiteral("比对"),
        QStringLiteral("链接"),     QStringLiteral("作证"),     QStringLiteral("连接"),     QStringLiteral("重新"),
        QStringLiteral("完整"),     QStringLiteral("一致"),     QStringLiteral("删除"),     QStringLiteral("清理"),
        QStringLiteral("清除"),     QStringLiteral("保留"),     QStringLiteral("素材"),     QStringLiteral("记录"),
        QStringLiteral("文件"),     QStringLiteral("媒体"),     QStringLiteral("空目录"),   QStringLiteral("目录"),
        QStringLiteral("释放"),     QStringLiteral("空间"),     QStringLiteral("扫描"),     QStringLiteral("卸载"),
        QStringLiteral("挂载"),     QStringLiteral("列表"),     QStringLiteral("显示"),     QStringLiteral("收起"),
        QStringLiteral("全部"),     QStringLiteral("数据"),     QStringLiteral("丢失"),     QStringLiteral("备份"),
        QStringLiteral("撤销"),     QStringLiteral("恢复"),     QStringLiteral("确认"),     QStringLiteral("失败"),
        QStringLiteral("原因"),     QStringLiteral("状态"),     QStringLiteral("未完成"),   QStringLiteral("取消"),
        QStringLiteral("系统"),     QStringLiteral("错误"),     QStringLiteral("权限"),     QStringLiteral("网络"),
        QStringLiteral("中断"),     QStringLiteral("超时"),     QStringLiteral("损坏"),     QStringLiteral("检查"),
        QStringLiteral("时间"),     QStringLiteral("大小"),     QStringLiteral("内容"),     QStringLiteral("部分"),
        QStringLiteral("强烈"),     QStringLiteral("建议"),     QStringLiteral("模式"),     QStringLiteral("快速"),
        QStringLiteral("变化"),     QStringLiteral("选择"),     QStringLiteral("返回"),     QStringLiteral("可能"),
        QStringLiteral("没有"),     QStringLiteral("其中"),     QStringLiteral("别的"),     QStringLiteral("以下"),
        QStringLiteral("现有"),     QStringLiteral("相关"),     QStringLiteral("不能"),     QStringLiteral("无法"),
        QStringLiteral("才能"),     QStringLiteral("它们"),     QStringLiteral("含有"),     QStringLiteral("不会"),
        QStringLiteral("未经"),     QStringLiteral("已被"),     QStringLiteral("不在"),     QStringLiteral("并非"),
        QStringLiteral("每个"),     QStringLiteral("操作"),     QStringLiteral("占用"),     QStringLiteral("拒绝"),
        QStringLiteral("关闭"),     QStringLiteral("名称"),     QStringLiteral("过长"),     QStringLiteral("配额"),
        QStringLiteral("内存"),     QStringLiteral("不足"),     QStringLiteral("过多"),     QStringLiteral("设备"),
        QStringLiteral("句柄"),     QStringLiteral("失效"),     QStringLiteral("支持"),     QStringLiteral("处理"),
        QStringLiteral("正在"),     QStringLiteral("总计"),     QStringLiteral("剩余"),     QStringLiteral("个数"),
        QStringLiteral("照片"),     QStringLiteral("视频"),     QStringLiteral("混合"),     QStringLiteral("标准"),
        QStringLiteral("路径"),     QStringLiteral("警告"),     QStringLiteral("已知"),     QStringLiteral("相机"),
        QStringLiteral("确实"),     QStringLiteral("避免"),     QStringLiteral("项目"),     QStringLiteral("请确认"),
        QStringLiteral("知晓"),     QStringLiteral("提示"),     QStringLiteral("生成"),     QStringLiteral("防止"),
        QStringLiteral("安全"),     QStringLiteral("继续"),     QStringLiteral("使用"),     QStringLiteral("结构"),
        QStringLiteral("效果"),     QStringLiteral("查看"),     QStringLiteral("定位"),     QStringLiteral("展开"),
        QStringLiteral("测试"),     QStringLiteral("侧面"),     QStringLiteral("开关"),     QStringLiteral("是否"),
        QStringLiteral("锁定"),     QStringLiteral("保护"),     QStringLiteral("未知"),     QStringLiteral("强制"),
        QStringLiteral("尝试"),     QStringLiteral("限制"),     QStringLiteral("读写"),     QStringLiteral("硬盘"),
        QStringLiteral("检测"),     QStringLiteral("可用"),     QStringLiteral("成功"),     QStringLiteral("通过"),
        QStringLiteral("报告"),     QStringLiteral("历史"),     QStringLiteral("找不到"),   QStringLiteral("缺少"),
        QStringLiteral("完成"),     QStringLiteral("再来"),     QStringLiteral("否则"),     QStringLiteral("永久"),
        QStringLiteral("即将"),     QStringLiteral("最后"),     QStringLiteral("不可"),     QStringLiteral("数字"),
        QStringLiteral("编号"),     QStringLiteral("明细"),     QStringLiteral("样子"),     QStringLiteral("前面"),
        QStringLiteral("目标位置"),
    };
    return words;
}

// The dictionary's word boundaries of `text`, by position (a boundary
// before the character there). Without a dictionary, every position is one:
// the application's own words still hold.
std::vector<char> dictionaryBoundaries(const QString& text) {
    // One flag more than there are characters, because the end of the text is a boundary too: two
    // characters have positions 0, 1 and 2. All flags start as 1, which is the answer when there
    // is no dictionary.
    std::vector<char> boundaries(size_t(text.size()) + 1, 1);
    // The iterator holds the text and position it is working on, so threads cannot share one. It
    // is made at a thread's first call; if that fails, the null stays and this thread goes on
    // without a dictionary.
    thread_local std::unique_ptr<icu::BreakIterator> words = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createWordInstance(icu::Locale("zh"), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    if (!words) return boundaries;
    // Wraps the QString's own buffer without copying it; `false` says that the given length
    // counts, not a terminating zero. `text` must therefore stay alive and unchanged while the
    // iterator walks. The cast holds because both sides store UTF-16, so the positions ICU returns
    // index the QString directly.
    const icu::UnicodeString unicode(false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
    // The iterator outlives this local string, so a new text has to be set on each call before it
    // is moved.
    words->setText(unicode);
    // Cleared only once an iterator is there, since the early return above needs the flags still
    // set.
    std::fill(boundaries.begin(), boundaries.end(), 0);
    // The walk starts at position 0 and gives each boundary in rising order up to the text's
    // length, then DONE.
    for (int32_t at = words->first(); at != icu::BreakIterator::DONE; at = words->next())
        if (at >= 0 && size_t(at) < boundaries.size()) boundaries[size_t(at)] = 1;
    return boundaries;
}

}  // namespace

// For "校验" split by the dictionary as "校|验", the flags are 1, 1, 1; the list entry found at 0
// clears flag 1, and the copy puts a joiner before "验". Clearing only the inside of a word leaves
// its two ends as the dictionary had them, so a line can still break around it where a boundary
// stands.
QString kept(const QString& text) {
    // Spares texts without Chinese the dictionary walk and the search through the whole word list.
    if (std::none_of(text.cbegin(), text.cend(), isHan)) return text;
    std::vector<char> boundaries = dictionaryBoundaries(text);
    // No boundary inside a word of the application's own.
    for (const QString& word : ownWords())
        for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1))
            for (qsizetype inside = at + 1; inside < at + word.size(); ++inside) boundaries[size_t(inside)] = 0;
    QString joined;
    // At most one joiner goes before each character, so twice the length is enough for the result
    // to grow without reallocating.
    joined.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar before = i > 0 ? text.at(i - 1) : QChar();
        // A joiner inside a word, between two characters that are not
        // blanks where one of them would let the line break there; Latin
        // words break at their blanks already, and are left as they are.
        if (i > 0 && !boundaries[size_t(i)] && !c.isSpace() && !before.isSpace() && c != kJoiner && before != kJoiner &&
            (breaksWithoutBlank(c) || breaksWithoutBlank(before)))
            joined += kJoiner;
        joined += c;
    }
    return joined;
}

}  // namespace WholeWords
