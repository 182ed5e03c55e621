// The period dialog, the question dialog and the password dialog, without a database.
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>

#include "app/DesktopPrompter.h"
#include "app/FormState.h"
#include "app/UiTestSupport.h"
#include "dialogs/Dotaz.h"
#include "dialogs/TFobdobi.h"
#include "platform/IniFile.h"

using namespace kex;
using namespace kex::ui;
using kex::test::DialogAnswerer;

// Qt test object whose private slots each run as one test case against the period, question and
// password dialogs; the moc include at the end of the file is what makes Q_OBJECT and the slots
// work.
class DialogsTest : public QObject {
    Q_OBJECT

private slots:
    void periodDialogNormalisesTheMonthAndTakesEnterAsTab()
    {
        // With a null store the dialog has no saved values, so its fields start from their design
        // values, which is why the month reads "04".
        TFobdobi dialog(nullptr, nullptr);
        dialog.show();
        // Key events only reach the fields once the window is really shown, so the typing below
        // waits for that first.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* month = dialog.findChild<QLineEdit*>(QStringLiteral("mesic"));
        auto* year = dialog.findChild<QLineEdit*>(QStringLiteral("rok"));
        QCOMPARE(month->text(), QStringLiteral("04")); // the design value without a stored one
        dialog.activateWindow();
        month->setFocus();
        month->clear();
        // After the field is cleared, a single "7" followed by Return is padded to two digits
        // ("07"). Return moves focus to the year instead of accepting the dialog.
        QTest::keyClicks(month, QStringLiteral("7"));
        QTest::keyClick(month, Qt::Key_Return);
        QCOMPARE(month->text(), QStringLiteral("07"));
        QVERIFY(year->hasFocus());
        QVERIFY(dialog.isVisible()); // Enter did not close the dialog
        // OK is the default: Enter on the last field (the check box) accepts, Esc is "Zpět".
        QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("obdobiOk"))->isDefault());
        // From the year, Return moves to the next field, and one more Return lands on the jenUO
        // check box. Return there is the first one that accepts, through the default OK button.
        QTest::keyClick(year, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("jenUO"))->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(!dialog.isVisible());
    }

    void periodDialogRefusesAnImpossibleMonthAndStaysOpen()
    {
        // The answerer handles each modal dialog in the order its script entries are queued, and
        // records one line per dialog in seen.
        DialogAnswerer answerer;
        TFobdobi dialog(nullptr, nullptr);
        // The first answer fills month "13" and year "2006". The dialog refuses this and opens its
        // message while it is still running itself.
        answerer.script.push_back(DialogAnswerer::fillPeriod(QStringLiteral("13"), QStringLiteral("2006")));
        // The message about the month; then the accountant corrects it in the dialog still open.
        answerer.script.push_back([](QDialog* message) {
            // The message's parent widget is the period dialog, and that is the only way this
            // answer can reach the dialog after the message closes.
            auto* period = qobject_cast<QDialog*>(message->parentWidget());
            message->findChild<QPushButton*>(QStringLiteral("dotazOk"))->click();
            // The zero-delay timer runs the correction only after the message's own modal loop has
            // returned. By then control is back in the period dialog, which then takes month 12,
            // centre 10 and the check box.
            QTimer::singleShot(0, period, [period] {
                DialogAnswerer::fillPeriod(QStringLiteral("12"), QStringLiteral("2006"), QStringLiteral("10"), true)(period);
            });
        });
        auto period = dialog.ask();
        QVERIFY(period.has_value());
        QCOMPARE(QString::fromStdString(period->month), QStringLiteral("12"));
        QCOMPARE(QString::fromStdString(period->centre), QStringLiteral("10"));
        QVERIFY(period->onlyMonth);
        // Exactly two dialogs are seen: the period dialog itself and the one message about the
        // month.
        QCOMPARE(answerer.seen.size(), 2);
        QVERIFY(answerer.seen[1].startsWith(QStringLiteral("dotaz: Neplatné období.")));
    }

    void periodTextsOutliveTheProgramAndLeaveTheEnginesSettingsAlone()
    {
        QTemporaryDir dir;
        const std::filesystem::path program = dir.path().toStdString();
        {
            // The file is written in binary mode, so the CRLF endings and the backslashes reach
            // the disk exactly as given here.
            std::ofstream ini(program / "kex.ini", std::ios::binary);
            ini << "[cestyKEXC]\r\nCesta=C:\\export\\tervan\r\n[Hesla]\r\nZrusit=Tajne \\n heslo\r\n";
        }
        {
            // The inner block ends both the store and the dialog. The second OpenFormState below
            // must therefore find the texts already persisted, not held in memory.
            auto store = OpenFormState(program);
            TFobdobi dialog(nullptr, store.get());
            DialogAnswerer answerer;
            answerer.script.push_back(DialogAnswerer::fillPeriod(QStringLiteral("11"), QStringLiteral("2007"),
                                                                 QStringLiteral("ABC"), true));
            QVERIFY(dialog.ask().has_value());
        }
        auto store = OpenFormState(program);
        TFobdobi again(nullptr, store.get());
        again.show();
        QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("mesic"))->text(), QStringLiteral("11"));
        QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("rok"))->text(), QStringLiteral("2007"));
        QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("stredisko"))->text(), QStringLiteral("ABC"));
        // The check box was ticked when the first dialog was accepted, yet it reopens unticked.
        // Only the texts are restored.
        QVERIFY(!again.findChild<QCheckBox*>(QStringLiteral("jenUO"))->isChecked());

        // The engine still reads its own sections exactly as they were written.
        IniFile ini;
        // The other sections read back unchanged. The literal backslash-n stays two characters,
        // and the Windows path keeps its backslashes.
        QVERIFY(ini.load((program / "kex.ini").string()));
        QCOMPARE(QString::fromStdString(ini.value("cestyKEXC", "Cesta")), QStringLiteral("C:\\export\\tervan"));
        QCOMPARE(QString::fromStdString(ini.value("Hesla", "Zrusit")), QStringLiteral("Tajne \\n heslo"));
    }

    void questionsCarryTheirButtonsAndPasswordsStayHidden()
    {
        DesktopPrompter prompter;
        DialogAnswerer answerer;
        QStringList captions;
        // The first dialog is cast to Dotaz without a check. Its buttons must be the two given
        // captions in order, and clicking dotazCancel makes ask return false.
        answerer.script.push_back([&](QDialog* d) {
            for (auto* b : d->findChildren<QPushButton*>()) captions << b->text();
            QCOMPARE(static_cast<Dotaz*>(d)->icon(), Icon::Warning);
            d->findChild<QPushButton*>(QStringLiteral("dotazCancel"))->click();
        });
        QVERIFY(!prompter.ask("Export už proběhl.", Icon::Warning, "Exportovat", "Znovu export"));
        QCOMPARE(captions, (QStringList{QStringLiteral("Exportovat"), QStringLiteral("Znovu export")}));

        captions.clear();
        answerer.script.push_back([&](QDialog* d) {
            for (auto* b : d->findChildren<QPushButton*>()) captions << b->text();
            d->findChild<QPushButton*>(QStringLiteral("dotazOk"))->click();
        });
        // A plain message carries just one button, "OK". Clicking it closes the message, after
        // which message returns.
        prompter.message("Zaúčtování hotovo.", Icon::Information);
        QCOMPARE(captions, QStringList{QStringLiteral("OK")});

        bool hidden = false;
        // The password answer first checks that the edit masks what is typed, then types the
        // password and confirms it. password returns the exact text.
        answerer.script.push_back([&](QDialog* d) {
            auto* edit = d->findChild<QLineEdit*>(QStringLiteral("passwordEdit"));
            hidden = edit->echoMode() == QLineEdit::Password;
            DialogAnswerer::typePassword(QStringLiteral("KlidneSmazeme"))(d);
        });
        QCOMPARE(prompter.password("Zrušit zaúčtování", "Heslo:"), std::optional<std::string>("KlidneSmazeme"));
        QVERIFY(hidden);
        // "Zpět" in the password dialog gives no password at all, not an empty one.
        QCOMPARE(prompter.password("Zrušit zaúčtování", "Heslo:"), std::optional<std::string>());
        // The last dialog seen is the second password prompt, and its title is the one passed to
        // password.
        QCOMPARE(answerer.seen.last(), QStringLiteral("passwordDialog: Zrušit zaúčtování"));
    }
};

// Creates a new test object and hands its ownership to the caller.
std::unique_ptr<QObject> MakeDialogsTest() { return std::make_unique<DialogsTest>(); }

#include "DialogsTest.moc"
