// The settings dialogs against a real database: implicit accounts, the closed period, centres,
// invoice-header corrections, the outputs table and the workstation form.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "app/FormState.h"
#include "app/UiTestSupport.h"
#include "core/Errors.h"
#include "dialogs/TFdtervan.h"
#include "dialogs/TFimplic.h"
#include "dialogs/TFmozno.h"
#include "dialogs/TFstrnapc.h"
#include "dialogs/TFuo.h"
#include "dialogs/TFvykony.h"
#include "engine/OutputsTable.h"
#include "engine/PeriodClosing.h"
#include "engine/SettingsEditor.h"
#include "engine/SuiteDefinitions.h"
#include "platform/DbfTable.h"
#include "platform/IniFile.h"
#include "values/DateTime.h"

using namespace kex;
using namespace kex::ui;
using kex::test::DialogAnswerer;
using kex::test::WindowFixture;

namespace {

// The database and a started workstation without the main window.
struct Engine : WindowFixture {
    // Builds a Workstation from the fixture's prompter and program directory, with no window.
    // Assigning the unique_ptr destroys any Workstation from an earlier call, so a reference from
    // that call must not be used afterwards.
    Workstation& started()
    {
        workstation = std::make_unique<Workstation>(prompter, dir.program());
        workstation->start();
        return *workstation;
    }
    QString value(const std::string& sql)
    {
        db::Result r = db.sql().query(sql);
        return r.empty() ? QStringLiteral("<none>") : QString::fromStdString(r[0].text(0));
    }
    // The key is pasted into the SQL, so only fixed literal keys are passed.
    QString setting(const std::string& key) { return value("select ucet from keximpl where popis = '" + key + "'"); }
    // A snapshot of every keximpl row as "popis=ucet" lines in id order. Equal snapshots before
    // and after an action show that nothing was written.
    std::string keximpl()
    {
        std::string all;
        for (db::Row row : db.sql().query("select popis, ucet from keximpl order by id"))
            all += row.text("popis") + "=" + row.text("ucet") + "\n";
        return all;
    }
};

QLabel* label(TForm1& window, const char* name) { return window.findChild<QLabel*>(QLatin1String(name)); }

// The vykony.dbf layout: DRUH an integer of width 3, NAZEV text of 40, VYKON text of 3.
const std::vector<DbfField> kOutputsFields = {
    {"DRUH", DbfType::Integer, 3}, {"NAZEV", DbfType::Text, 40}, {"VYKON", DbfType::Text, 3}};

} // namespace

class SettingsDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void implicitAccountsRoundTripEveryKindOfControl()
    {
        Engine f;
        KEX_REQUIRE_DB(f);
        // With the A395krmsmesi row deleted, loading is expected to ask about it first, hence the
        // choose(true) queued first. After saving, the row is still expected to be absent.
        f.db.sql().execute("delete from keximpl where popis = 'A395krmsmesi'");
        f.db.sql().execute("update keximpl set ucet = '1' where popis = 'PokladnaDoRadkuPrenaset'");
        f.db.sql().execute("update keximpl set ucet = 'A' where popis = 'sou311321'");
        f.db.sql().execute("update keximpl set ucet = '' where popis = 'Denik-DF'");
        TForm1& window = f.start();
        DialogAnswerer answerer;
        answerer.script.push_back(DialogAnswerer::choose(true)); // "Neni A395krmsmesi"
        // The second scripted answer runs against the dialog itself. It checks the state as
        // loaded, changes one control of each kind and clicks save.
        answerer.script.push_back([](QDialog* d) {
            auto* dialog = static_cast<TFimplic*>(d);
            // As loaded: "1" selects "jméno", a switch "A" is checked, an empty code shows one blank.
            QCOMPARE(dialog->radio()->checkedId(), 1);
            // Stored "A" shows as checked. Row 3 of the journal grid is the DF row, whose empty
            // code shows as one blank.
            QVERIFY(dialog->check(QStringLiteral("sou311321"))->isChecked());
            QCOMPARE(dialog->typUcto()->currentText(), QStringLiteral("Helios"));
            QCOMPARE(dialog->journalGrid()->item(3, 0)->text(), QStringLiteral("DF"));
            QCOMPARE(dialog->journalGrid()->item(3, 1)->text(), QStringLiteral(" "));
            QCOMPARE(dialog->edit(QStringLiteral("A311"))->text(), QStringLiteral("311.100"));

            dialog->check(QStringLiteral("sou311321"))->setChecked(false);
            dialog->check(QStringLiteral("VZdoSalda"))->setChecked(true);
            dialog->radio()->button(2)->setChecked(true);
            // Typed in lower case; the stored list below expects "Horry".
            dialog->typUcto()->setEditText(QStringLiteral("horry")); // stored as the export names it
            dialog->edit(QStringLiteral("A311"))->setText(QStringLiteral("311.999"));
            // The apostrophe is stored unchanged, while ai.txt doubles it inside its SQL literal
            // ('O''1').
            dialog->edit(QStringLiteral("KODe3VNprace"))->setText(QStringLiteral("O'1"));
            dialog->edit(QStringLiteral("BezStredisko"))->setText(QStringLiteral("'55','56'"));
            dialog->journalGrid()->item(1, 1)->setText(QStringLiteral("P\\"));
            dialog->findChild<QPushButton*>(QStringLiteral("implicUlozit"))->click();
        });
        window.Implicitnty1Click();

        QCOMPARE(answerer.seen.filter(QStringLiteral("Neni")), QStringList{QStringLiteral("dotaz: Neni A395krmsmesi")});
        // Unchecked is stored as "N" and checked as "A". Radio button 2 is stored as "2". DF's
        // blank is kept as a single space. Denik-VN, left alone, keeps "VN".
        const struct {
            const char* key;
            const char* value;
        } stored[] = {
            {"sou311321", "N"},  {"VZdoSalda", "A"},      {"PokladnaDoRadkuPrenaset", "2"}, {"TypUcto", "Horry"},
            {"A311", "311.999"}, {"KODe3VNprace", "O'1"}, {"BezStredisko", "'55','56'"},    {"Denik-DF", " "},
            {"Denik-PV", "P\\"}, {"Denik-VN", "VN"},      {"A395krmsmesi", "<none>"},
        };
        for (const auto& s : stored) QCOMPARE(f.setting(s.key), QString::fromUtf8(s.value));
        // The window's label shows the new BezStredisko list straight after the save.
        QCOMPARE(label(window, "LabelBezStr")->text(), QStringLiteral("'55','56'"));
        // Besides the database, the save writes ai.txt, whose statements sit between "BEGIN;" and
        // "commit;".
        const QString script = QString::fromStdString(f.dir.readFile("prog/ai.txt"));
        QVERIFY(script.startsWith(QStringLiteral("BEGIN;\n")));
        QVERIFY(script.endsWith(QStringLiteral("commit;\n")));
        QVERIFY(script.contains(QStringLiteral("UPDATE keximpl SET UCET = 'O''1' where popis = 'KODe3VNprace';")));
    }

    void implicitAccountsRefuseWhatWouldBeLostOrBreakAPosting_data()
    {
        // field picks the control to change. A field name stands for that edit. "grid" adds a code
        // in a new journal row, and "gridValue" changes row 0's code. "typUcto" edits the combo
        // box, and "radio" leaves no line-text choice. message is the fragment the one refusal
        // must contain.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("centre list that is no list") << "BezStredisko"
                                                     << "55' or '1'='1"
                                                     << "BezStredisko";
        QTest::newRow("text cp1250 cannot hold") << "A311"
                                                 << "Søren"
                                                 << "A311";
        QTest::newRow("journal code without a row") << "grid"
                                                    << "XX"
                                                    << "XX";
        QTest::newRow("no line-text choice") << "radio"
                                             << ""
                                             << "do řádku";
        QTest::newRow("account wider than the journal's column") << "A321"
                                                                 << "321.1009"
                                                                 << "A321 („321.1009“) se nevejde do sloupce ucet";
        QTest::newRow("VAT code wider than the journal's column") << "KODeVNprace"
                                                                  << "2215"
                                                                  << "KODeVNprace („2215“) se nevejde do sloupce v343";
        QTest::newRow("journal code wider than the journal's column") << "gridValue"
                                                                      << "PRX"
                                                                      << "Denik-VU („PRX“) se nevejde do sloupce denik";
        QTest::newRow("accounting system that is no export target") << "typUcto"
                                                                    << "Helioss"
                                                                    << "TypUcto („Helioss“) není žádný";
    }

    void implicitAccountsRefuseWhatWouldBeLostOrBreakAPosting()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Engine f;
        KEX_REQUIRE_DB(f);
        // "7" matches no radio item, so none is checked on load. Every row except "radio" checks
        // button 0, so only the field under test can be refused.
        f.db.sql().execute("update keximpl set ucet = '7' where popis = 'PokladnaDoRadkuPrenaset'");
        SettingsEditor editor(f.started());
        const std::string before = f.keximpl();
        TFimplic dialog(nullptr, editor);
        dialog.FormShow();
        QCOMPARE(dialog.radio()->checkedId(), -1); // "7" is no item: none shows
        if (field != QLatin1String("radio")) dialog.radio()->button(0)->setChecked(true);
        // Index 15 − 1 puts the "grid" row's new code in row 14, with the value "YY" added next to
        // it below.
        if (field == QLatin1String("grid"))
            dialog.journalGrid()->setItem(15 - 1, 0, new QTableWidgetItem(value));
        else if (field == QLatin1String("gridValue"))
            dialog.journalGrid()->item(0, 1)->setText(value);
        else if (field == QLatin1String("typUcto"))
            dialog.typUcto()->setEditText(value);
        else if (field != QLatin1String("radio"))
            dialog.edit(field)->setText(value);
        if (field == QLatin1String("grid"))
            dialog.journalGrid()->setItem(15 - 1, 1, new QTableWidgetItem(QStringLiteral("YY")));
        // The dialog is shown so that isVisible afterwards tells whether the save closed it.
        dialog.show();
        // Created after loading, so seen counts only what the save shows.
        DialogAnswerer answerer;
        dialog.suiButton2Click();
        QCOMPARE(answerer.seen.size(), 1);
        QVERIFY2(answerer.seen[0].contains(message), qPrintable(answerer.seen[0]));
        QVERIFY(dialog.isVisible()); // open for a correction
        QCOMPARE(f.keximpl(), before);
        // Besides the unchanged keximpl, no ai.txt may appear on a refusal.
        QVERIFY(!std::filesystem::exists(f.dir.program() / "ai.txt"));
    }

    // The two VAT codes of E deliveries are headed "Zboží" and "Práce", each above its own field.
    void implicitAccountsHeadBothVatCodesOfEDeliveries()
    {
        Engine f;
        KEX_REQUIRE_DB(f);
        SettingsEditor editor(f.started());
        TFimplic dialog(nullptr, editor);
        dialog.FormShow();
        // For each VAT-code edit, finds the grid layout holding it (the last match wins). It then
        // expects a QLabel in the cell one row above, in the same column. A field in row 0 looks
        // at row −1, which gives no item and fails the check.
        for (const auto& [key, heading] : {std::pair{"KODeVN", "Zboží"}, std::pair{"KODeVNprace", "Práce"}}) {
            QLineEdit* field = dialog.edit(QLatin1String(key));
            QVERIFY(field);
            QGridLayout* found = nullptr;
            for (QGridLayout* g : field->parentWidget()->findChildren<QGridLayout*>())
                if (g->indexOf(field) >= 0) found = g;
            QVERIFY2(found, key);
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            found->getItemPosition(found->indexOf(field), &row, &column, &rowSpan, &columnSpan);
            QLayoutItem* above = found->itemAtPosition(row - 1, column);
            QVERIFY2(above && qobject_cast<QLabel*>(above->widget()), key);
            QCOMPARE(qobject_cast<QLabel*>(above->widget())->text(), QString::fromUtf8(heading));
        }
    }

    // Edits to an edit and to a check box are made, then dropped by the back button. The dialog
    // closes and keximpl matches its snapshot.
    void implicitAccountsBackStoresNothing()
    {
        Engine f;
        KEX_REQUIRE_DB(f);
        SettingsEditor editor(f.started());
        const std::string before = f.keximpl();
        TFimplic dialog(nullptr, editor);
        dialog.FormShow();
        dialog.edit(QStringLiteral("A311"))->setText(QStringLiteral("999.999"));
        dialog.check(QStringLiteral("UctovatPokladnu"))->setChecked(false);
        dialog.show();
        dialog.findChild<QPushButton*>(QStringLiteral("implicZpet"))->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(f.keximpl(), before);
    }

    void closedPeriodShowsAndStoresOnlyWhatIsConfirmed()
    {
        Engine f;
        KEX_REQUIRE_DB(f);
        // The stored value is yyyymm, shown as mm/yyyy: '200712' becomes "12/2007".
        f.db.sql().execute("update tervan set uzavreneuo = '200712'");
        TForm1& window = f.start();
        QCOMPARE(label(window, "closedPeriod")->text(), QStringLiteral("12/2007"));
        DialogAnswerer answerer;
        // Confirmed: 3/2008 is stored and shown.
        answerer.script.push_back([](QDialog* d) {
            // The first script reads the stored period from the spin boxes, sets 3/2008 and
            // presses OK. The choose(true) queued after it confirms the question that follows.
            auto* uo = static_cast<TFuo*>(d);
            QCOMPARE(uo->monthField()->value(), 12);
            QCOMPARE(uo->yearField()->value(), 2007);
            uo->monthField()->setValue(3);
            uo->yearField()->setValue(2008);
            uo->suiButton1Click();
        });
        answerer.script.push_back(DialogAnswerer::choose(true));
        window.Uzavenmsce1Click();
        QCOMPARE(answerer.seen.last(), QStringLiteral("dotaz: Uzavřít účetní období 03/2008? Nyní uzavřeno 12/2007."));
        QCOMPARE(f.value("select uzavreneuo from tervan"), QStringLiteral("200803"));
        QCOMPARE(label(window, "closedPeriod")->text(), QStringLiteral("03/2008"));

        // Closed by the window's close button: nothing written.
        answerer.script.push_back([](QDialog* d) {
            // Changing the month and then closing the window must store nothing, so 200803 stays.
            static_cast<TFuo*>(d)->monthField()->setValue(9);
            d->close();
        });
        window.Uzavenmsce1Click();
        QCOMPARE(f.value("select uzavreneuo from tervan"), QStringLiteral("200803"));
    }

    void closedPeriodRefusedQuestionWritesNothing()
    {
        Engine f;
        KEX_REQUIRE_DB(f);
        PeriodClosing closing(f.started());
        TFuo dialog(nullptr, closing);
        // The stored 200603 is expected to set the year both as its value and as the spin box
        // minimum.
        QCOMPARE(dialog.yearField()->value(), 2006); // stored 200603: the year range widens
        QCOMPARE(dialog.yearField()->minimum(), 2006);
        dialog.show();
        DialogAnswerer answerer;
        answerer.script.push_back(DialogAnswerer::choose(false));
        dialog.monthField()->setValue(4);
        dialog.yearField()->setValue(2009);
        // A no to the question writes nothing and leaves the dialog open for another try.
        dialog.suiButton1Click();
        QCOMPARE(f.value("select uzavreneuo from tervan"), QStringLiteral("200603"));
        QVERIFY(dialog.isVisible());
        // "OK" on the stored value, confirmed: the period stays where it was.
        dialog.monthField()->setValue(3);
        // Confirming the period already stored leaves it unchanged and closes the dialog.
        dialog.yearField()->setValue(2006);
        answerer.script.push_back(DialogAnswerer::choose(true));
        dialog.suiButton1Click();
        QCOMPARE(answerer.seen.last(), QStringLiteral("dotaz: Uzavřít účetní období 03/2006? Nyní uzavřeno 03/2006."));
        QCOMPARE(f.value("select uzavreneuo from tervan"), QStringLiteral("200603"));
        QVERIFY(!dialog.isVisible());
    }

    void closedPeriodThatIsNoPeriodIsShownAsStored()
    {
        Engine f;
        KEX_REQUIRE_DB(f);
        f.db.sql().execute("update tervan set uzavreneuo = '200713'");
        Workstation& ws = f.started();
        // Month 13 is kept verbatim by closedPeriod, while the dialog falls back to the current
        // month and year.
        QCOMPARE(QString::fromStdString(ws.closedPeriod()), QStringLiteral("200713"));
        PeriodClosing closing(ws);
        TFuo dialog(nullptr, closing);
        QCOMPARE(dialog.monthField()->value(), Now().month);
        QCOMPARE(dialog.yearField()->value(), Now().year);
    }

    void centresTakeInputOnlyInTheStructureCode()
    {
        Engine f;
        KEX_REQUIRE_DB(f);
        // Rows are inserted with 20 first, so row 0 showing "10" proves that the model sorts by
        // STRED.
        f.db.sql().execute("insert into strtopc values ('20','2','S20','Dvůr'), ('10','1','S10','Sklad')");
        SuiteDefinitions definitions(f.started());
        TFstrnapc dialog(nullptr, definitions);
        dialog.show();
        QAbstractItemModel* m = dialog.grid()->model();
        QCOMPARE(m->index(0, 0).data().toString(), QStringLiteral("10")); // sorted by STRED
        // Only column 2 (the structure code) is editable. Every other column refuses setData.
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(bool(m->flags(m->index(0, c)) & Qt::ItemIsEditable), c == 2);
            if (c != 2) QVERIFY(!m->setData(m->index(0, c), QStringLiteral("X"), Qt::EditRole));
        }
        QVERIFY(m->setData(m->index(0, 2), QStringLiteral("NOVA'1"), Qt::EditRole));
        DialogAnswerer answerer;
        // An 11-character code is refused with one message and leaves row 1 unchanged.
        QVERIFY(!m->setData(m->index(1, 2), QStringLiteral("12345678901"), Qt::EditRole));
        QCOMPARE(answerer.seen.size(), 1);
        // Each row is concatenated as stred, pc, structo, nazevstr: "10" + "1" + "NOVA'1" +
        // "Sklad" gives "101NOVA'1Sklad", and row 20 keeps "202S20Dvůr".
        QCOMPARE(f.value("select group_concat(concat(stred,pc,structo,nazevstr) order by stred) from strtopc"),
                 QStringLiteral("101NOVA'1Sklad,202S20Dvůr"));
    }

    void invoiceHeaderCorrectionsFollowTheStoredCodes()
    {
        Engine f;
        KEX_REQUIRE_DB(f);
        f.db.sql().execute("update tervan set OPRAVAHLAVFA = 'ICO,DZP,'");
        SuiteDefinitions definitions(f.started());
        TFdtervan dialog(nullptr, definitions);
        dialog.show();
        QStringList checked;
        for (QCheckBox* box : dialog.boxes())
            if (box->isChecked()) checked << box->text();
        // 'ICO,DZP,' is expected to check these two boxes, listed in the dialog's box order.
        QCOMPARE(checked, (QStringList{QStringLiteral("Změna IČO"), QStringLiteral("Datum zdanitelného plnění")}));
        for (QCheckBox* box : dialog.boxes()) box->setChecked(false);
        dialog.UlozitClick();
        // With every box cleared, the column is stored empty rather than as a lone comma.
        QCOMPARE(f.value("select OPRAVAHLAVFA from tervan"), QString());
        for (int i : {5, 0, 2}) dialog.boxes()[i]->setChecked(true);
        dialog.UlozitClick();
        // Boxes are checked in the order 5, 0, 2, yet ICO comes first, and each code carries a
        // trailing comma. The dialog stays open after saving.
        QCOMPARE(f.value("select OPRAVAHLAVFA from tervan"), QStringLiteral("ICO,DE,DS,"));
        QVERIFY(dialog.isVisible());
    }

    void outputsAreEditedInPlaceAndHeldExclusively()
    {
        Engine f;
        KEX_REQUIRE_DB(f);
        Workstation& ws = f.started();
        const std::string path = ws.file("vykony.dbf").string();
        // The file is written fresh with two rows before OutputsTable opens it.
        WriteDbf(path, kOutputsFields, {{"1", "Sušení", "SUS"}, {"2", "Čištění", "CIS"}});
        OutputsTable table(ws);
        // While table holds the file, a second OutputsTable must throw Refused naming vykony.dbf.
        // Reaching QFAIL means it opened.
        try {
            OutputsTable second(ws);
            QFAIL("a second opening was not refused");
        } catch (const Refused& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("vykony.dbf")));
        }
        TFvykony dialog(nullptr, table);
        dialog.show();
        OutputsModel* m = dialog.model();
        DialogAnswerer answerer;
        // Edit, refused while DRUH is no number, then posted.
        QVERIFY(m->setData(m->index(0, 1), QStringLiteral("Sušení obilí"), Qt::EditRole));
        // The model takes "x" into DRUH; the refusal comes only at Post, with a message naming
        // DRUH. The file then still holds row 0 as first written, the name edit included.
        QVERIFY(m->setData(m->index(0, 0), QStringLiteral("x"), Qt::EditRole));
        dialog.PostClick();
        QCOMPARE(answerer.seen.size(), 1);
        QVERIFY(answerer.seen[0].contains(QStringLiteral("DRUH")));
        QCOMPARE(ReadDbf(path).rows[0], (DbfRow{"1", "Sušení", "SUS"}));
        QVERIFY(m->setData(m->index(0, 0), QStringLiteral("7"), Qt::EditRole));
        // With DRUH a number, one Post writes both edits of row 0.
        dialog.PostClick();
        // Insert and delete (asked first).
        dialog.InsertClick();
        // InsertClick appends row 2, which is filled and posted before the delete.
        QVERIFY(m->setData(m->index(2, 0), QStringLiteral("3"), Qt::EditRole));
        QVERIFY(m->setData(m->index(2, 1), QStringLiteral("Moření"), Qt::EditRole));
        QVERIFY(m->setData(m->index(2, 2), QStringLiteral("MOR"), Qt::EditRole));
        dialog.PostClick();
        answerer.script.push_back(DialogAnswerer::choose(true));
        dialog.grid()->setCurrentIndex(m->index(1, 0));
        dialog.DeleteClick();
        QVERIFY(answerer.seen.last().contains(QStringLiteral("Smazat")));
        // Row 1 (Čištění) is gone after the confirmed question, and the other two rows keep their
        // order.
        QCOMPARE(ReadDbf(path).rows, (std::vector<DbfRow>{{"7", "Sušení obilí", "SUS"}, {"3", "Moření", "MOR"}}));
        QCOMPARE(m->rowCount(), 2);
    }

    void menuCommandsOpenTheirDialogsAndAMissingOutputsTableIsOneSentence()
    {
        Engine f;
        KEX_REQUIRE_DB(f);
        TForm1& window = f.start();
        DialogAnswerer answerer; // every dialog closed without saving
        // Each item is looked up in its menu by text without '&' (the last match wins). It must
        // give exactly one entry: its dialog as "class: title", or, for Výkony with no vykony.dbf
        // written here, one message naming the file.
        const struct {
            const char* menu;
            const char* item;
            const char* seen;
        } commands[] = {
            {"Uzivatel", "Střediska", "TFstrnapc: Definice středisek"},
            {"Uzivatel", "Implicitní účty", "TFimplic: Nastavení zaúčtování"},
            {"Uzivatel", "Výkony", "vykony.dbf"},
            {"Uzivatel", "Tervan - definice", "TFdtervan: Tervan - definice"},
            {"Uzivatel", "Uzavření ÚO (měsíce)", "TFuo:  Uzavřené  Účetní období"},
            {"Servis", "Nastavení programu", "TFmozno: Tervan05 - servis"},
        };
        for (const auto& c : commands) {
            answerer.seen.clear();
            QAction* item = nullptr;
            for (QAction* a : window.findChild<QMenu*>(QLatin1String(c.menu))->actions())
                if (a->text().remove(QLatin1Char('&')) == QString::fromUtf8(c.item)) item = a;
            QVERIFY(item);
            item->trigger();
            QCOMPARE(answerer.seen.size(), 1); // its dialog alone; no "not available" message
            QVERIFY2(answerer.seen[0].contains(QString::fromUtf8(c.seen)), qPrintable(answerer.seen[0]));
        }
    }

    void workstationFormKeepsItsValuesAndHeights()
    {
        QTemporaryDir dir;
        const std::filesystem::path program = dir.path().toStdString();
        {
            std::ofstream ini(program / "kex.ini", std::ios::binary);
            // The ini is written in binary mode with CRLF endings. Its two keys are read back at
            // the end to show that the form kept what it does not own.
            ini << "[cestyKEXC]\r\nCesta=C:\\export\\tervan\r\n[TFobdobi]\r\nmesic=05\r\n";
        }
        {
            auto store = OpenFormState(program);
            TFmozno form(nullptr, store.get(), QStringLiteral("07"));
            form.show();
            // Height 185 is the form with no panel open. Panel 0 makes 230 and panel 1 makes 380.
            // Opening panel 1 unchecks panel 0, and clicking panel 1 again returns to 185.
            QCOMPARE(form.height(), 185);
            form.panelButton(0)->click();
            QCOMPARE(form.height(), 230);
            form.panelButton(1)->click();
            QCOMPARE(form.height(), 380);
            QVERIFY(!form.panelButton(0)->isChecked());
            form.panelButton(1)->click();
            QCOMPARE(form.height(), 185);
            QCOMPARE(form.findChild<QLabel*>(QStringLiteral("cisloPC"))->text(), QStringLiteral("07"));
            form.findChild<QLineEdit*>(QStringLiteral("nazevPodniku"))
                ->setText(QStringLiteral("Zemědělské družstvo Úsovsko"));
            // Eleven digits are typed, but ten are expected after reopening.
            form.findChild<QLineEdit*>(QStringLiteral("ico"))->setText(QStringLiteral("12345678901"));
            form.findChild<QLineEdit*>(QStringLiteral("vystavuje"))->setText(QStringLiteral("Nováková"));
            form.findChild<QCheckBox*>(QStringLiteral("rezimCentrum"))->setChecked(true);
            // Closing the window still stores the values, as the second form shows.
            form.close(); // the window's close button, not "storno"
        }
        auto store = OpenFormState(program);
        TFmozno again(nullptr, store.get(), QStringLiteral("07"));
        QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("nazevPodniku"))->text(),
                 QStringLiteral("Zemědělské družstvo Úsovsko"));
        QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("ico"))->text(), QStringLiteral("1234567890"));
        QCOMPARE(again.findChild<QLineEdit*>(QStringLiteral("vystavuje"))->text(), QStringLiteral("Nováková"));
        QVERIFY(again.findChild<QCheckBox*>(QStringLiteral("rezimCentrum"))->isChecked());
        IniFile ini;
        QVERIFY(ini.load((program / "kex.ini").string()));
        QCOMPARE(QString::fromStdString(ini.value("cestyKEXC", "Cesta")), QStringLiteral("C:\\export\\tervan"));
        QCOMPARE(QString::fromStdString(ini.value("TFobdobi", "mesic")), QStringLiteral("05"));
    }
};

std::unique_ptr<QObject> MakeSettingsDialogsTest() { return std::make_unique<SettingsDialogsTest>(); }

#include "SettingsDialogsTest.moc"
