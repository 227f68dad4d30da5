// Texts: About view.
#include "l10n/L10n.h"

QString L10n::aboutTitle() {
    return localized(QStringLiteral("关于"),
                     QStringLiteral("About"));
}

QString L10n::aboutDone() {
    return localized(QStringLiteral("完成"),
                     QStringLiteral("Done"));
}

// Both arguments hold the same name, so the result does not depend on the language. A rename has
// to change both literals, and also aboutCopyright and logPDFFilename, where the first word of the
// name is written out by hand.
QString L10n::aboutAppName() {
    return localized(QStringLiteral("Vovi Redoroz"),
                     QStringLiteral("Vovi Redoroz"));
}

QString L10n::aboutTagline() {
    return localized(QStringLiteral("专业影视素材拷贝与校验工具"),
                     QStringLiteral("Professional media copy & verification tool"));
}

QString L10n::aboutPainPoints() {
    return localized(QStringLiteral("解决的痛点"),
                     QStringLiteral("Pain Points Solved"));
}

QString L10n::aboutKeyAdvantages() {
    return localized(QStringLiteral("核心卖点"),
                     QStringLiteral("Key Advantages"));
}

QString L10n::aboutTechSpecs() {
    return localized(QStringLiteral("技术规格"),
                     QStringLiteral("Tech Specs"));
}

QString L10n::aboutVersionHistory() {
    return localized(QStringLiteral("版本演进"),
                     QStringLiteral("Version History"));
}

// Each pain point is one string: a short name, a dash with a space on either side, then the
// explanation. All twelve keep this shape in both languages, so a new or edited one should too.
// The text carries no number of its own; the number is only in the method name.
QString L10n::aboutPain1() {
    return localized(QStringLiteral("多窗口导卡混乱 — 拍摄结束同时开多个文件管理器窗口拖拽拷贝，进度不明确，不知道哪个完成了哪个还在拷"),
                     QStringLiteral("Multi-window chaos — opening multiple file manager windows to drag-and-drop after shoots, unclear progress, never knowing which card is done"));
}

QString L10n::aboutPain2() {
    return localized(QStringLiteral("多卡拷贝排队慢 — 现场同时卸下 3-4 张卡，传统方式只能一张张排队等，耗时极长"),
                     QStringLiteral("Slow sequential copying — 3-4 cards offloaded simultaneously on set, traditional tools only queue one at a time, extremely time-consuming"));
}

QString L10n::aboutPain3() {
    return localized(QStringLiteral("人眼验证不可靠 — 只靠肉眼检查素材是否完整，极易遗漏，后期发现为时已晚"),
                     QStringLiteral("Unreliable visual checks — manual inspection of footage is error-prone, missing files discovered in post is too late"));
}

// The dash separates the fear from its reason, and the two languages phrase the reason
// differently. When editing, compare the meaning and not the words, since neither text is produced
// from the other.
QString L10n::aboutPain4() {
    return localized(QStringLiteral("拷完不敢格卡 — 不确定文件是否完整写入，素材丢失就是播出事故，无法补救"),
                     QStringLiteral("Can't trust to format cards — unsure if all files were written completely, lost footage means broadcast failure with no remedy"));
}

QString L10n::aboutPain5() {
    return localized(QStringLiteral("素材目录混乱 — 散落各处无规律，项目/日期/机位全靠手动整理，如大海捞针"),
                     QStringLiteral("Messy folder structures — files scattered everywhere, manual organization by project/date/camera, like finding a needle in a haystack"));
}

QString L10n::aboutPain6() {
    return localized(QStringLiteral("存储卡隐藏占用 — 系统隐藏文件、回收站残留、缓存看不到却占空间，第二天拍不进去"),
                     QStringLiteral("Hidden storage waste — system hidden files, trash leftovers, invisible caches consume card space, blocking next day's shoot"));
}

QString L10n::aboutPain7() {
    return localized(QStringLiteral("存储卡隐私泄露 — 归还或转售前简单删除，数据恢复工具秒级还原，安全隐患大"),
                     QStringLiteral("Privacy leak risk — simple deletion before returning or reselling cards, data recovery tools restore in seconds, major security risk"));
}

QString L10n::aboutPain8() {
    return localized(QStringLiteral("网络环境不可靠 — WiFi 断连、NAS 卡顿导致拷贝中断或写入坏文件，防不胜防"),
                     QStringLiteral("Unreliable network — WiFi drops, NAS lag causes copy interruptions or corrupt file writes, impossible to guard against"));
}

// "Version" here means takes and batches of footage, not releases of the program, which are
// described by the aboutVersion methods further down.
QString L10n::aboutPain9() {
    return localized(QStringLiteral("多机位素材版本混乱 — 多机位多批次混在同一张卡，手动区分极易混淆，后期错用废片"),
                     QStringLiteral("Multi-camera version chaos — multiple cameras and batches mixed on one card, manual sorting causes confusion, wrong footage used in post"));
}

QString L10n::aboutPain10() {
    return localized(QStringLiteral("大文件传输瓶颈 — 4K/8K RAW 动辄几十 GB，传统拷贝慢易卡顿，赶交付时严重影响节奏"),
                     QStringLiteral("Large file bottleneck — 4K/8K RAW files often tens of GB, traditional copy is slow and choppy, seriously disrupts delivery deadlines"));
}

QString L10n::aboutPain11() {
    return localized(QStringLiteral("团队协作权限冲突 — 多人同时访问素材库，文件锁定/覆盖/误删，权责不清难追溯"),
                     QStringLiteral("Team collaboration conflicts — multiple people accessing media library simultaneously, file locks/overwrites/accidental deletion, no clear accountability"));
}

// Starting over from scratch is said of traditional tools, as the slow queue is in aboutPain2. The
// pain points describe the work without this program, so they must not be read as a description of
// its own behaviour.
QString L10n::aboutPain12() {
    return localized(QStringLiteral("拷卡中断无续传 — 意外断电或断连导致拷贝中断，传统方式只能从头重拷，大文件影响更甚"),
                     QStringLiteral("No resume after interruption — power loss or disconnection aborts copy, traditional tools restart from scratch, even worse for large files"));
}

// First of six title and description pairs. The title is a short phrase and the description with
// the same number explains it, so reordering the advantages means moving both halves together, or
// a title ends up above the wrong explanation.
QString L10n::aboutAdvTitle1() {
    return localized(QStringLiteral("原生 Linux 应用"),
                     QStringLiteral("Native Linux App"));
}

QString L10n::aboutAdvDesc1() {
    return localized(QStringLiteral("基于原生 Qt 桌面界面框架构建，而非网页套壳，启动快、内存占用低，与系统深度集成"),
                     QStringLiteral("Built natively on the Qt desktop interface framework, not wrapped as a web app, starts fast, uses little memory, deeply integrated with the system"));
}

QString L10n::aboutAdvTitle2() {
    return localized(QStringLiteral("通用二进制 Universal Binary"),
                     QStringLiteral("Universal Binary"));
}

// The two architectures are written into the text and not asked from the running build. If the set
// of supported architectures changes, both languages need editing here, because nothing would
// update them.
QString L10n::aboutAdvDesc2() {
    return localized(QStringLiteral("arm64 + x86_64 双架构，ARM 和 x86 Linux 电脑均原生运行，零损耗"),
                     QStringLiteral("Dual arm64 + x86_64 architecture, runs natively on both ARM and x86 Linux machines, zero overhead"));
}

QString L10n::aboutAdvTitle3() {
    return localized(QStringLiteral("多卡并行拷贝引擎"),
                     QStringLiteral("Parallel Multi-Card Engine"));
}

QString L10n::aboutAdvDesc3() {
    return localized(QStringLiteral("并行任务组调度，多张卡同时读写，充分利用 NVMe、SSD 带宽"),
                     QStringLiteral("Parallel task groups schedule the work, multiple cards read and written at the same time, full use of NVMe and SSD bandwidth"));
}

QString L10n::aboutAdvTitle4() {
    return localized(QStringLiteral("SHA-256 + MD5 双重校验"),
                     QStringLiteral("SHA-256 + MD5 Dual Verification"));
}

// Hardware acceleration of SHA-256 through the CPU SHA extensions is also claimed in
// aboutTechValue3, aboutVersion150 and helpTopic8Desc. The manifest is mentioned here without a
// file name, while helpTopic8Desc names one for the MD5 choice. A change to how verification works
// has to be carried through all of these texts.
QString L10n::aboutAdvDesc4() {
    return localized(QStringLiteral("拷贝后自动比对哈希，CPU SHA 指令扩展硬件加速 SHA-256，生成 MANIFEST 清单交付甲方有据可查"),
                     QStringLiteral("Auto-compare hashes after copy, SHA-256 hardware-accelerated by CPU SHA extensions, generates MANIFEST for verifiable client delivery"));
}

QString L10n::aboutAdvTitle5() {
    return localized(QStringLiteral("一主多备双保险"),
                     QStringLiteral("Primary + Backup Dual Safety"));
}

// The order matters to the reader: the backup is made after the primary copy completes, not
// alongside it. helpTopic5Desc says the same in the help, so the two should be changed together.
QString L10n::aboutAdvDesc5() {
    return localized(QStringLiteral("主拷贝完成后自动同步一份到备份目标，双副本防单点故障，素材安全万无一失"),
                     QStringLiteral("Auto-sync to backup destination after primary copy completes, dual copies prevent single point of failure, foolproof media safety"));
}

QString L10n::aboutAdvTitle6() {
    return localized(QStringLiteral("机位智能标签"),
                     QStringLiteral("Smart Camera Tags"));
}

// The tags in brackets are examples and not the full list. cameraPresetDefaultName holds the names
// of the built-in positions, and helpTopic4Desc explains the same feature with slightly different
// examples.
QString L10n::aboutAdvDesc6() {
    return localized(QStringLiteral("为每张卡打上机位标签（A/B/航拍），拷贝时自动按机位归类归档，拔插自动识别"),
                     QStringLiteral("Assign camera tags to each card (A/B/Drone), auto-organize by camera angle during copy, plug-and-play auto-recognition"));
}

// The labels name the rows of the specifications. Labels 3, 4 and 5 go with aboutTechValue3,
// aboutTechValue4 and aboutTechValue5, so renumbering one side alone would put a value beside the
// wrong label.
QString L10n::aboutTechLabel1() {
    return localized(QStringLiteral("最低系统"),
                     QStringLiteral("Min System"));
}

QString L10n::aboutTechLabel2() {
    return localized(QStringLiteral("兼容架构"),
                     QStringLiteral("Architecture"));
}

QString L10n::aboutTechLabel3() {
    return localized(QStringLiteral("校验算法"),
                     QStringLiteral("Algorithm"));
}

QString L10n::aboutTechLabel4() {
    return localized(QStringLiteral("安全存储"),
                     QStringLiteral("Secure Storage"));
}

QString L10n::aboutTechLabel5() {
    return localized(QStringLiteral("许可协议"),
                     QStringLiteral("License"));
}

QString L10n::aboutTechValue3() {
    return localized(QStringLiteral("SHA-256（硬件加速）+ MD5 双哈希"),
                     QStringLiteral("SHA-256 (Hardware Accelerated) + MD5 Dual Hash"));
}

// This is a statement about how secrets are stored, and it is fixed text: nothing is looked up
// when it is shown. If storage moves away from the system keyring, the sentence stays as it is
// until someone edits it.
QString L10n::aboutTechValue4() {
    return localized(QStringLiteral("系统密钥环加密，不落盘明文"),
                     QStringLiteral("System keyring encrypted, no plaintext on disk"));
}

// The release notes run from the newest to the oldest. None of these texts contains its own
// version number, so whatever number appears beside a note has to be supplied by the caller.
QString L10n::aboutVersion150() {
    // Each language is joined from two literals, and both joins are done before localized is
    // called, whichever text is chosen. The second literal begins with a space, a plus sign and a
    // space; without them the last item would run into the one before it.
    return localized(QStringLiteral("三面板拖拽布局 + 机位标签系统 + 网络卷支持(NAS/SMB) + CPU SHA 指令扩展 SHA-256 硬件加速 + 一主多备")
                         + QStringLiteral(" + 自定义快捷键"),
                     QStringLiteral("Three-panel drag layout + camera tag system + network volume support (NAS/SMB) + SHA-256 hardware acceleration via CPU SHA extensions + primary+backup")
                         + QStringLiteral(" + custom shortcuts"));
}

// CleanupView is left untranslated in both languages because it is used as a name. Items are
// separated by a plus sign with spaces, as in the other release notes.
QString L10n::aboutVersion140() {
    return localized(QStringLiteral("安装包打包分发 + 文件夹模板系统 + 拷贝/校验并行度可调 + 系统通知 + CleanupView 重设计"),
                     QStringLiteral("Installer package distribution + folder template system + adjustable copy/verify concurrency + system notifications + CleanupView redesign"));
}

QString L10n::aboutVersion130() {
    return localized(QStringLiteral("批量多卡清理 + DJI LRF 识别 + 清理界面折叠分组 + 空文件夹自动清理"),
                     QStringLiteral("Batch multi-card cleanup + DJI LRF recognition + collapsible cleanup groups + empty folder auto-cleanup"));
}

QString L10n::aboutVersion120() {
    return localized(QStringLiteral("统一菜单栏 + 自定义快捷键 + 关于/帮助页面 + 版本自动检查 + 模式切换"),
                     QStringLiteral("Unified menu bar + custom shortcuts + about/help pages + auto version check + mode switching"));
}

QString L10n::aboutVersion110() {
    return localized(QStringLiteral("密钥环迁移修复 + 拷贝按钮始终可见 + 底部操作栏自适应"),
                     QStringLiteral("Keyring migration fix + copy button always visible + adaptive bottom action bar"));
}

// The oldest entry opens with a lead-in and a colon before its list, unlike the later ones, which
// begin directly with their first item.
QString L10n::aboutVersion100() {
    return localized(QStringLiteral("首个正式版：单卡/批量拷贝 + 文件校验 + 智能命名 + 存储卡清理"),
                     QStringLiteral("First official release: single/batch copy + file verification + smart naming + storage card cleanup"));
}

// The same line in both languages, as the application's name is.
QString L10n::aboutMadeWithLove() { return QStringLiteral("Made with \u2764\uFE0F  in China"); }

// Shown as the value for aboutTechLabel5. The three promises are separated by a middle dot with
// spaces in both languages, so a further one needs the same separator twice.
QString L10n::aboutTechValue5() {
    return localized(QStringLiteral("终身免费 · 无订阅 · 无内购"),
                     QStringLiteral("Free for life · No subscription · No in-app purchase"));
}

QString L10n::aboutCopyright() {
    return localized(QStringLiteral("© 2026 Vovi。保留所有权利。"),
                     QStringLiteral("© 2026 Vovi. All rights reserved."));
}
