// Hostile texts in every text field a receipt carries into the journal: what arrives equals
// what the document holds, or the document is refused by name and nothing is half written.
#include <gtest/gtest.h>

#include "reliability/ReliabilitySupport.h"
#include "values/Values.h"

using namespace kex;

namespace {

// Texts as the documents hold them (the server cuts each to its column's width).
std::vector<std::string> HostileTexts()
{
    std::vector<std::string> texts = {
        "O'Brien",
        "\"uvozovky\"",
        "`zpětné`",
        "a\\b",
        "konec\\",
        "\\'",
        "100%",
        "a_b%c",
        "x;y;",
        "'); DROP TABLE kexinfo; --",
        "\" OR \"1\"=\"1",
        "1; delete from pv",
        "/* komentář */",
        std::string("a\0b", 3),
        "Příliš žluťoučký kůň úpěl ďábelské ódy",
        "ŽŠČŘĎŤŇ žščřďťň ÁÉÍÓÚŮÝ",
        "tab\tnový\nřádek",
        "   ",
        "",
        std::string(300, 'x'),
        "€ – „uvozovky“ ‰",
    };
    std::string longCzech;
    while (longCzech.size() < 400) longCzech += "ěščřžýáíé";
    texts.push_back(longCzech);
    const int extra = test::Scaled(0, 200);
    // The long run adds texts of random bytes of the code page (every byte but the five it lacks).
    unsigned seed = 12345;
    for (int i = 0; i < extra; ++i) {
        std::string raw;
        for (int n = 0; n < 1 + i % 45; ++n) {
            seed = seed * 1103515245u + 12345u;
            unsigned char c = static_cast<unsigned char>(1 + (seed >> 16) % 255);
            if (c == 0x81 || c == 0x83 || c == 0x88 || c == 0x90 || c == 0x98) c = 'q';
            raw += static_cast<char>(c);
        }
        texts.push_back("\x01" + raw); // marked: written as raw cp1250 bytes
    }
    return texts;
}

// A text as an SQL literal for the test's own cp1250 connection.
std::string Literal(const std::string& text)
{
    if (!text.empty() && text[0] == '\x01') {
        static const char* hex = "0123456789ABCDEF";
        std::string out = "X'";
        for (unsigned char c : text.substr(1)) out += std::string{hex[c >> 4], hex[c & 15]};
        return out + "'";
    }
    return TextLiteral(text);
}

TEST(HostileTexts, ArriveInTheJournalAsTheDocumentsHoldThemOrTheDocumentIsRefusedByName)
{
    test::TestDatabase db;
    if (!db.available()) GTEST_SKIP() << db.reason();
    auto& c = db.sql();
    c.execute("insert into strtopc (stred, structo) values ('10','S10')");
    c.execute("insert into cenik (nomenkla, nazevosiva, analucet1) values ('PSOZ','Pšenice','132.100')");
    const auto texts = HostileTexts();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string t = Literal(texts[i]), n = std::to_string(i + 1);
        const std::string doc = "concat('H" + n + "|', " + t + ")", invoice = "'F" + n + "'";
        c.execute(
            "insert into pv (cislodokla, cislofakt, datum, dp, stredisko, ico, nazevpodni, kodpar, mkodpar) values ("
            + doc + ", " + invoice + ", '2006-04-03', '0', '10', '1', " + t + ", " + t + ", " + t + ")");
        c.execute("insert into pvrad (cislodokla, stredisko, nomenkla, nazevosiva, hmotnostpv, nc) values (" + doc
                  + ", '10', 'PSOZ', " + t + ", 2, 10)");
        c.execute("insert into fakt (cfakt, rada, zaok, splatnost, plneni, vystaveni, kodzak, dico, odb1, odb2, odb3, "
                  "odb4) values ("
                  + invoice + ", 'DF', 20, '2006-05-20', '2006-04-03', '2006-04-03', " + t + ", " + t + ", " + t + ", "
                  + t + ", " + t + ", " + t + ")");
    }
    test::AddFigure("texts", static_cast<long long>(texts.size()));
    test::ProgramDir dir;
    dir.writeIni(test::ProgramDir::iniFor(db));
    const std::vector<std::string> post = {
        "--dir", dir.program().string(), "post", "--period", "04/2006", "--tab", "PV", "--commit", "--yes"};
    test::KexcRun run = test::RunKexc(post, dir.root());
    ASSERT_EQ(run.code, 0) << run.err;

    // Every journal field equals the document's field it comes from, byte for byte, trailing
    // blanks aside (a list's dBASE copy holds none, and the rules read the lists).
    auto trimmed = [](std::string s) { return s.erase(s.find_last_not_of(' ') + 1); };
    const char* pairs[][3] = {
        {"kexcto", "nazevpodni",
         "select l.nazevpodni as j, d.nazevpodni as s from kexcto l join pv d on l.doklad = d.cislodokla"},
        {"kexcto", "kodpar", "select l.kodpar as j, d.kodpar as s from kexcto l join pv d on l.doklad = d.cislodokla"},
        {"kexcto", "pestitel",
         "select l.pestitel as j, d.mkodpar as s from kexcto l join pv d on l.doklad = d.cislodokla"},
        {"kexcto", "text",
         "select l.text as j, r.nazevosiva as s from kexcto l join pvrad r on l.doklad = r.cislodokla"
         " and l.nomenkla = r.nomenkla"},
        {"kexcto", "doklad",
         "select l.doklad as j, d.cislodokla as s from kexcto l join pv d on l.doklad = d.cislodokla"},
        {"kexctof", "nazevpodni",
         "select f.nazevpodni as j, h.odb1 as s from kexctof f join fakt h on f.doklad = h.cfakt"},
        {"kexctof", "sidlo", "select f.sidlo as j, h.odb2 as s from kexctof f join fakt h on f.doklad = h.cfakt"},
        {"kexctof", "ulicecislo",
         "select f.ulicecislo as j, h.odb3 as s from kexctof f join fakt h on f.doklad = h.cfakt"},
        {"kexctof", "posta", "select f.posta as j, h.odb4 as s from kexctof f join fakt h on f.doklad = h.cfakt"},
        {"kexctof", "kodpar", "select f.kodpar as j, h.kodzak as s from kexctof f join fakt h on f.doklad = h.cfakt"},
        {"kexctof", "dic", "select f.dic as j, h.dico as s from kexctof f join fakt h on f.doklad = h.cfakt"},
    };
    for (const auto& [table, column, sql] : pairs) {
        db::Result r = c.query(sql);
        std::size_t compared = 0;
        for (db::Row row : r) {
            ++compared;
            EXPECT_EQ(trimmed(row.text("j")), trimmed(row.text("s"))) << table << "." << column;
        }
        EXPECT_GE(compared, texts.size()) << table << "." << column;
    }
    EXPECT_EQ(c.query("select count(*) as n from pv where datumkexct > '2002-12-12'")[0].asInt("n"),
              static_cast<long long>(texts.size()));
    test::Audit audit = test::RunVerify(dir);
    EXPECT_TRUE(audit.clean()) << audit.raw;

    // A document holding a byte the code page lacks: the tab is refused naming the row, nothing
    // is written, no document stays marked, and the next session posts the others.
    auto before = test::TableChecksums(c);
    for (const char* column : {"nazevpodni", "kodpar"}) {
        c.execute(std::string("insert into pv (cislodokla, datum, dp, stredisko, ico, ") + column
                  + ") values ('BAD', '2006-04-04', '1', '10', '1', X'418142')");
        long long id = static_cast<long long>(c.lastInsertId());
        c.execute("insert into pvrad (cislodokla, stredisko, nomenkla, hmotnostpv, nc) values ('BAD','10','PSOZ',1,1)");
        before = test::TableChecksums(c);
        run = test::RunKexc(post, dir.root());
        EXPECT_EQ(run.code, 3) << run.err;
        for (const std::string& part : {std::string("pv"), "id = " + std::to_string(id), std::string(column)})
            EXPECT_NE(run.err.find(part), std::string::npos) << part << " in: " << run.err;
        auto after = test::TableChecksums(c);
        for (auto* m : {&before, &after})
            for (const char* t : {"historiem", "kexcdotmp", "kexcfatmp"}) m->erase(t);
        EXPECT_EQ(after, before);
        audit = test::RunVerify(dir);
        EXPECT_TRUE(audit.clean()) << audit.raw;
        c.execute("delete from pv where cislodokla = 'BAD'");
        c.execute("delete from pvrad where cislodokla = 'BAD'");
    }
}

} // namespace
