// The two languages: every translation entry filled in, no window text that bypasses
// translation in the sources, core texts translated at the window boundary (plain and built
// around values), and every view read back in each language.
#include "LanguageCheck.h"
#include "comm/CommGlobals.h"
#include "comm/CommSetDlg.h"
#include "factory/GbkEncoder.h"
#include "factory/RMSAdjustForm.h"
#include "factory/TestReportDlg.h"
#include "settings/TextNumber.h"
#include "settings/WholeNumber.h"
#include "shell/MainFrame.h"
#include "shell/OperatingMode.h"
#include "shell/ProgramFont.h"
#include "shell/UiLanguage.h"
#include "shell/UiText.h"
#include "tests/support/FormTestSupport.h"
#include "widgets/OutBarCtrl.h"

#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

// The source tree's root, scanned for window texts and read for the translation files.
const std::filesystem::path kSourceDir = KRV68_SOURCE_DIR;

// The window-text calls of the sources given a literal instead of a translated text.
std::vector<std::string> UntranslatedLiterals(const std::string& source)
{
    // Optionally matches one wrapper call before the opening quote, so a bare literal and a
    // wrapped one are both caught, while tr(" never matches because tr is not a wrapper.
    static const std::string wrap = R"re((?:QStringLiteral\(|QString::fromUtf8\(|)re"
                                    R"re(QString::fromLatin1\(|QString\(|QLatin1String\()?\s*")re";
    // Captures the literal's contents as group 1, stepping over backslash escapes so an escaped
    // quote doesn't end it.
    static const std::string literal = R"re(((?:[^"\\]|\\.)*)")re";
    // Three shapes of call: a window-text method or widget constructor, optionally after a
    // QIcon(...) first argument closed by "))" and a comma; a helper whose first argument is a
    // single word or member chain such as this or ui->box; and an assignment to a .text, .caption
    // or .detail field.
    static const std::regex calls[] = {
        std::regex(
            R"re(\b(?:setText|setWindowTitle|setToolTip|setStatusTip|setTitle|SetTitle|)re"
            R"re(setPlaceholderText|setWhatsThis|addMenu|addAction|addItem|addItems|addTab|)re"
            R"re(insertTab|setTabText|showMessage|setHeaderLabels|AddNote|QLabel|)re"
            R"re(QPushButton|QCheckBox|QRadioButton|QGroupBox|QAction|QDockWidget|QMenu|)re"
            R"re(QToolButton|CSizingControlBar)\(\s*(?:QIcon\([^;]*?\)\)\s*,\s*)?)re" +
            wrap + literal),
        std::regex(R"re(\b(?:ShowMessageBox|AskYesNo|AskSaveFileName|SaveExportFile)\(\s*)re"
                   R"re([\w>.*-]+\s*,\s*)re" +
                   wrap + literal),
        std::regex(R"re(\.(?:text|caption|detail)\s*=\s*)re" + wrap + literal),
    };
    // A literal is reported only if it contains an ASCII letter or a byte in this range; the 确定
    // case below shows UTF-8 Chinese is caught, while "%1 / %2" passes.
    static const std::regex words("[A-Za-z]|[\xe4-\xe9]");
    std::string code;
    std::istringstream lines(source);
    // Only lines whose first non-blank characters are // are dropped; blank lines are kept, the ||
    // stops compare from getting the npos position of an empty line, and a comment after code on
    // the same line is still scanned.
    for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of(" \t") == std::string::npos ||
            line.compare(line.find_first_not_of(" \t"), 2, "//") != 0)
            code += line + '\n';
    std::vector<std::string> found;
    for (const std::regex& call : calls)
        for (auto it = std::sregex_iterator(code.begin(), code.end(), call);
             it != std::sregex_iterator(); ++it) {
            const std::string text = (*it)[1].str();
            // Resource paths that begin with ":/" are not window texts and are skipped.
            if (std::regex_search(text, words) && text.rfind(":/", 0) != 0)
                found.push_back(text);
        }
    return found;
}

struct ScanCase
{
    const char* code;
    bool flagged;
};

TEST(TranslationScan, FlagsLiteralsPassedToWindowTexts)
{
    // Each case is a fragment of code and whether the scanner must report it; tr() texts, the
    // placeholder-only text and a commented-out call must pass.
    const ScanCase cases[] = {
        {R"re(label->setText(QStringLiteral("Ready"));)re", true},
        {R"re(label->setText(tr("Ready"));)re", false},
        {R"re(new QLabel("Device address", this);)re", true},
        {R"re(new QPushButton(QString::fromUtf8("确定"), this);)re", true},
        {R"re(new QAction(QIcon(QStringLiteral(":/i.svg")), QStringLiteral("Stop(&S)"), this);)re",
         true},
        {R"re(new QAction(QIcon(QStringLiteral(":/i.svg")), tr("Stop(&S)"), this);)re", false},
        {R"re(ShowMessageBox(this, QStringLiteral("Save failed!"), tr("Warning"));)re", true},
        {R"re(ShowMessageBox(this, UiText(refusal), tr("Warning"));)re", false},
        {"box.text =\n    QStringLiteral(\"Can't write\");", true},
        {R"re(label->setText(QStringLiteral("%1 / %2"));)re", false},
        {"// label->setText(QStringLiteral(\"Ready\"));", false},
    };
    // Only whether something was found is compared, not which text.
    for (const ScanCase& c : cases)
        EXPECT_EQ(!UntranslatedLiterals(c.code).empty(), c.flagged) << c.code;
}

TEST(TranslationScan, NoWindowTextBypassesTranslation)
{
    std::vector<std::string> found;
    // Walks every directory under src, but only .cpp files are read.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSourceDir / "src")) {
        if (entry.path().extension() != ".cpp")
            continue;
        std::ifstream in(entry.path());
        const std::string source((std::istreambuf_iterator<char>(in)), {});
        for (const std::string& text : UntranslatedLiterals(source))
            found.push_back(entry.path().filename().string() + ": \"" + text + "\"");
    }
    std::string list;
    for (const std::string& f : found)
        list += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "window texts without tr():" << list;
}

// Every entry of every translation file has its translation (run
// scripts/update-translations.sh after adding texts, then translate what it leaves open).
TEST(TranslationFiles, EveryEntryIsTranslated)
{
    // Both translation files must be complete, the English one as well as the Chinese.
    for (const char* name : {"krv68_zh_CN.ts", "krv68_en.ts"}) {
        QFile file(QString::fromStdString((kSourceDir / "src/res/translations" / name).string()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        QXmlStreamReader xml(&file);
        int messages = 0;
        QString source;
        QStringList open;
        // Stops at the end of the document or at the first parse error, which is then reported
        // below.
        while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QStringLiteral("message"))
                ++messages;
            else if (xml.name() == QStringLiteral("source"))
                source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            else if (xml.name() == QStringLiteral("translation")) {
                const bool unfinished =
                    xml.attributes().value(QStringLiteral("type")) == QStringLiteral("unfinished");
                // An entry is open when marked unfinished or when its text, child elements
                // included, is empty; for unfinished ones the text is never read.
                if (unfinished ||
                    xml.readElementText(QXmlStreamReader::IncludeChildElements).isEmpty())
                    open << source;
            }
        }
        EXPECT_FALSE(xml.hasError()) << name << ": " << xml.errorString().toStdString();
        // Fewer than 101 messages means the file was empty or mis-read, which would otherwise pass
        // as having nothing open.
        EXPECT_GT(messages, 100) << name;
        EXPECT_TRUE(open.isEmpty())
            << name << " untranslated:\n  " << open.join(QStringLiteral("\n  ")).toStdString();
    }
}

TEST(UiLanguageChoice, FollowsTheLocaleAtTheFirstStart)
{
    // Any locale starting with zh picks Chinese, the Taiwan one with an encoding suffix included;
    // others, and an empty string, pick English.
    EXPECT_EQ(LanguageForLocale("zh_CN"), UiLanguage::Chinese);
    EXPECT_EQ(LanguageForLocale("zh_TW.UTF-8"), UiLanguage::Chinese);
    EXPECT_EQ(LanguageForLocale("en_US"), UiLanguage::English);
    EXPECT_EQ(LanguageForLocale("de_DE"), UiLanguage::English);
    EXPECT_EQ(LanguageForLocale(""), UiLanguage::English);
}

class LanguageTest : public ::testing::Test
{
protected:
    // Each language test leaves English installed, so no later test inherits Chinese.
    void TearDown() override { InstallLanguage(UiLanguage::English); }
};

struct CoreTextCase
{
    UiLanguage language;
    // Held as std::string because some cases are built by the core's own message functions.
    std::string shown; // as the core makes it
    const char* expected;
};

// Core texts reach the windows through UiText: whole texts and texts built around a value,
// the value kept as it came (even when it looks like a placeholder itself).
TEST_F(LanguageTest, CoreTextsTranslateAtTheWindowBoundary)
{
    // The %2 case shows the value is put back as given rather than filled in again; Chinese core
    // texts stay as they are under Chinese and become English under English, while texts without
    // an entry, such as 0.000 or Can't openCOM7!, pass through unchanged.
    const CoreTextCase cases[] = {
        {UiLanguage::Chinese, "Active power", "有功功率"},
        {UiLanguage::Chinese, TextNumber::NotANumberMessage("12abc"), "“12abc”不是数字!"},
        {UiLanguage::Chinese, TextNumber::NotANumberMessage("%2"), "“%2”不是数字!"},
        {UiLanguage::Chinese, "Please choose Baudrate from the list!", "请从列表中选择波特率!"},
        {UiLanguage::Chinese, "Phase B: current reversed?", "B相: 电流反接?"},
        {UiLanguage::Chinese, "Vab and Vbc 95° apart (expected 120°)",
         "Vab 与 Vbc 相差 95° (应为 120°)"},
        {UiLanguage::Chinese, "校准完成!", "校准完成!"},
        {UiLanguage::Chinese, "NO.5\nValue:3.20\n\n", "次数: 5\n数值: 3.20\n\n"},
        {UiLanguage::Chinese, "0.000", "0.000"},
        {UiLanguage::English, "校准完成!", "Calibration complete!"},
        {UiLanguage::English, "死区值必须在0~65535之间!", "Dead zone must be within 0~65535!"},
        {UiLanguage::English, "“abc”不是整数!", "\"abc\" is not a whole number!"},
        {UiLanguage::English, "Active power", "Active power"},
        {UiLanguage::English, "Can't openCOM7!", "Can't openCOM7!"},
    };
    for (const CoreTextCase& c : cases) {
        ASSERT_TRUE(InstallLanguage(c.language));
        EXPECT_EQ(UiText(c.shown), QString::fromUtf8(c.expected)) << c.shown;
    }
    // The number rule's own messages match a pattern, both sides.
    const auto refusal = [](const char* text, WholeNumber::Language language) {
        // Reads the text as a whole number and asks for the refusal in the given language; UiText
        // must then turn it into the installed one whichever language it was made in.
        return WholeNumber::RefusalMessage(WholeNumber::Read(text, WholeNumber::Shape::Whole), text,
                                           language);
    };
    ASSERT_TRUE(InstallLanguage(UiLanguage::Chinese));
    // A decimal like 5.9 is refused as not a whole number, while 12abc below is refused as not a
    // number at all.
    EXPECT_EQ(UiText(refusal("5.9", WholeNumber::Language::English)),
              QStringLiteral("“5.9”不是整数!"));
    // Blank input, a space or nothing, asks for a number instead of refusing the text.
    EXPECT_EQ(UiText(refusal(" ", WholeNumber::Language::English)), QStringLiteral("请输入数值!"));
    ASSERT_TRUE(InstallLanguage(UiLanguage::English));
    EXPECT_EQ(UiText(refusal("12abc", WholeNumber::Language::Chinese)),
              QStringLiteral("\"12abc\" is not a number!"));
    EXPECT_EQ(UiText(refusal("", WholeNumber::Language::Chinese)),
              QStringLiteral("Please enter a number!"));
}

// Qt's own buttons follow: the factory side's questions read 是/否 in Chinese.
TEST_F(LanguageTest, QtButtonsFollowTheLanguage)
{
    ASSERT_TRUE(InstallLanguage(UiLanguage::Chinese));
    QMessageBox zh(QMessageBox::Question, QString(), QString(),
                   QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The mnemonic ampersand is removed and only the first character compared, so whatever follows
    // 是 in Qt's Chinese Yes text doesn't matter.
    EXPECT_EQ(zh.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')).left(1),
              QStringLiteral("是"));
    EXPECT_EQ(zh.button(QMessageBox::Cancel)->text(), QStringLiteral("取消"));
    ASSERT_TRUE(InstallLanguage(UiLanguage::English));
    QMessageBox en(QMessageBox::Question, QString(), QString(), QMessageBox::Yes);
    EXPECT_EQ(en.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Yes"));
}

struct ViewText
{
    UiLanguage language;
    // Compared with the navigation entry's own text, so either language's name may appear here.
    const char* item;  // the view's source text, as scripts name it
    const char* shown; // a text the view shows in that language
};

class LanguageViewTest : public LanguageTest
{
protected:
    void SetUp() override
    {
        ApplyProgramFont();
        ASSERT_TRUE(meter.ok);
        g_nDeviceAddr = 1;
        // Internal mode is reset to 0 in TearDown so later tests don't see the extra views.
        g_nMode = 1; // internal mode: every view is offered
        RegisterForms(navigation);
    }
    void TearDown() override
    {
        // Closes the port first, then restores mode and language through the base TearDown.
        g_pPort->Close();
        g_nMode = 0;
        LanguageTest::TearDown();
    }
    std::unique_ptr<CMainFrame> MakeFrame()
    {
        const QString port = QString::fromStdString(meter.sim.PortPath());
        // The port list holds only the simulated meter's port; the dialog runner answers the
        // connection dialog by pressing its own connect, so OnConnect links the frame with no one
        // at the keyboard.
        auto frame = std::make_unique<CMainFrame>(navigation, PortChoices{{port}, port});
        frame->SetDialogRunner([](CCommSetDlg& dlg) {
            dlg.OnConnect();
            return dlg.result();
        });
        frame->OnConnect();
        frame->show();
        return frame;
    }

    SimulatedMeter meter{false};
    BoxRecorder boxes;
    CNavigationTable navigation;
};

// Each language: every view opens by its text in either language (as --open takes it), shows
// known texts of that language and nothing in the other.
TEST_F(LanguageViewTest, EveryViewReadsWholeInEachLanguage)
{
    // Texts each view must show per language; the English rows for 设备设置 and 仪表校准 check views named
    // in Chinese, and DI/DO is checked only in Chinese.
    const ViewText known[] = {
        {UiLanguage::English, "Energy", "Clear"},
        {UiLanguage::English, "Demand", "Real-time demand"},
        {UiLanguage::English, "Alarm parameter", "Voltage Upper limit"},
        {UiLanguage::English, "设备设置", "Preset energy"},
        {UiLanguage::English, "仪表校准", "Phase calibration"},
        {UiLanguage::Chinese, "Energy", "清除"},
        {UiLanguage::Chinese, "Demand", "实时需量"},
        {UiLanguage::Chinese, "Alarm parameter", "电压上限"},
        {UiLanguage::Chinese, "DI/DO", "继电器输出"},
        {UiLanguage::Chinese, "设备设置", "系统配置"},
        {UiLanguage::Chinese, "仪表校准", "角度校准"},
    };
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Chinese}) {
        ASSERT_TRUE(InstallLanguage(language));
        // A fresh frame is built after each language is installed, so its texts are made in that
        // language.
        std::unique_ptr<CMainFrame> frame = MakeFrame();
        ASSERT_TRUE(g_pPort->IsOpen());
        for (const NavEntry& e : NavigationEntries()) {
            // Each view must open by its source text and by its translation in both languages;
            // opening fails the test at once, since later checks would read the wrong view.
            ASSERT_TRUE(frame->OpenItem(QString::fromUtf8(e.text))) << e.text;
            for (const UiLanguage other : {UiLanguage::English, UiLanguage::Chinese})
                ASSERT_TRUE(frame->OpenItem(TranslateIn(other, "CNavigationTable", e.text)))
                    << e.text;
            QCoreApplication::processEvents();
            const QStringList texts = VisibleTexts(frame.get());
            for (const ViewText& k : known)
                if (k.language == language && QString::fromUtf8(k.item) == e.text)
                    EXPECT_TRUE(texts.contains(QString::fromUtf8(k.shown)))
                        << e.text << ": no \"" << k.shown << "\" in\n  "
                        << texts.join(QStringLiteral(" | ")).toStdString();
            // Besides the known texts, nothing visible may be in the other language.
            const QStringList foreign = ForeignTexts(frame.get(), language);
            EXPECT_TRUE(foreign.isEmpty()) << e.text << " in the other language:\n  "
                                           << foreign.join(QStringLiteral("\n  ")).toStdString();
        }
    }
}

// View → Language remembers the choice and says, in both languages, that it applies from the
// next start; choosing the language already chosen says nothing.
TEST_F(LanguageViewTest, LanguageMenuRemembersTheChoiceForTheNextStart)
{
    // English is remembered first so the English item starts checked.
    RememberLanguage(UiLanguage::English);
    std::unique_ptr<CMainFrame> frame = MakeFrame();
    // The View menu is taken as the menu bar's second entry and its Language submenu found by its
    // English text.
    QMenu* view = frame->menuBar()->actions().at(1)->menu();
    ASSERT_NE(view, nullptr);
    QMenu* languages = nullptr;
    for (QAction* a : view->actions())
        if (a->text() == QStringLiteral("Language(&L)"))
            languages = a->menu();
    ASSERT_NE(languages, nullptr);
    ASSERT_EQ(languages->actions().size(), 2);
    QAction* english = languages->actions().at(0);
    QAction* chinese = languages->actions().at(1);
    EXPECT_EQ(chinese->text(), QStringLiteral("中文"));
    EXPECT_TRUE(english->isChecked());

    // Choosing the language already chosen must raise no message box.
    english->trigger();
    EXPECT_TRUE(boxes.boxes.empty());
    // Choosing Chinese must store it and raise exactly one box, whose text carries the notice in
    // both languages, while the running menu bar stays English.
    chinese->trigger();
    EXPECT_EQ(RememberedLanguage(), UiLanguage::Chinese);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("starts again")));
    EXPECT_TRUE(boxes.boxes[0].text.contains(QStringLiteral("下次启动")));
    EXPECT_EQ(frame->menuBar()->actions().at(1)->text(), QStringLiteral("View(&V)"))
        << "the running windows keep their language";
    EXPECT_TRUE(chinese->isChecked());
    // Puts the remembered choice back so later starts of the program under test read English.
    RememberLanguage(UiLanguage::English);
}

// The test report keeps its own language (here the Chinese one, 英文版 unchecked) when the
// windows speak English: its headings and items are not the grid's translations.
TEST_F(LanguageViewTest, TestReportKeepsItsOwnTextsInEnglishWindows)
{
    ASSERT_TRUE(InstallLanguage(UiLanguage::English));
    std::unique_ptr<CMainFrame> frame = MakeFrame();
    // The calibration view opens by its Chinese name while English windows are installed.
    ASSERT_TRUE(frame->OpenItem(QStringLiteral("仪表校准")));
    auto* form = qobject_cast<CRMSAdjustForm*>(frame->ActiveForm());
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->CommandButton(Calib::Command::Report)->text(), QStringLiteral("Test report"));

    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    // Save dialogs answer with the temporary path; the previous responder is restored once the
    // report is written.
    const SaveFileResponder previous =
        SetSaveFileResponder([&](const QString&, const QString&, const QString&) { return path; });
    QTimer confirm;
    // Clicking the report button runs the report dialog's own modal loop and doesn't return until
    // it closes, so this timer, firing inside that loop every 10 ms, presses OK once the dialog is
    // the active modal widget.
    QObject::connect(&confirm, &QTimer::timeout, [] {
        if (auto* dlg = qobject_cast<CTestReportDlg*>(QApplication::activeModalWidget()))
            dlg->OkButton()->click();
    });
    confirm.start(10);
    form->CommandButton(Calib::Command::Report)->click();
    SetSaveFileResponder(previous);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The report is written in GBK, so the Chinese texts are encoded the same way before being
    // searched for as bytes.
    const QByteArray report = file.readAll(); // GBK
    GbkEncoder gbk;
    ASSERT_TRUE(gbk.IsOpen());
    for (const char* chinese : {"编号", "A相电压", "仪表校对记录报告"})
        EXPECT_TRUE(report.contains(QByteArray::fromStdString(gbk.Encode(chinese)))) << chinese;
    // The grid's English translations must not leak into the report.
    for (const char* english : {"Phase A voltage", "No."})
        EXPECT_FALSE(report.contains(english)) << english;
}

} // namespace
