#pragma once
// The test bed of the production, cash-desk and transport rules: a posting session of March 2006
// (VAT 5 % and 19 %) over the centres 43 (structure 07) and 44 (structure 08), builders for the
// rows of transfers, vouchers, mixtures, calculations and transport invoices, and the comparison
// of the working lines with a table of chosen columns.
#include <string>
#include <vector>

#include "support/LineTable.h"
#include "support/RulesFixture.h"

namespace kex::test {

class ProductionRulesFixture : public RulesFixture {
protected:
    ProductionRulesFixture() : RulesFixture("03", "2006") {}

    // A column of the suite's definitions (tervan).
    void suite(const std::string& column, const std::string& value);
    // Opens March 2006 afresh, selects the documents by their keys and posts the tab.
    PostingSession& post(Tab tab, const std::vector<std::string>& keys);

    // vp: an item of a confirmed transfer dated 2006-03-10; the direction's document is made of
    // the items of one number and pohyb.
    RowBuilder transferItem(const std::string& number, const std::string& pohyb, const std::string& centre,
                            const std::string& nomenkla, const std::string& lot, double quantity, double nc);
    // pokladna: an item of a voucher of centre 43 (cost side 44) dated 2006-03-15, accounts
    // 211.100 cash, 604.900 base, 343.120 VAT, 648.300 rounding.
    RowBuilder cashItem(const std::string& voucher, int cislo, const std::string& pohyb, double zakl, double dan,
                        double zaok, int dph);
    // smesi, krsmesi or pv9: a row of a document of centre 43 dated 2006-03-12; `kind` is smes or pohyb.
    RowBuilder productionRow(const std::string& table, const std::string& number, const std::string& kind,
                             const std::string& nomenkla, const std::string& lot, double quantity, double nc);
    // dopr_kexc: a transport order of centre 43 on a carrier's invoice due 2006-04-10.
    RowBuilder transportOrder(const std::string& invoice, const std::string& order, double total, double tun,
                              double km);
    // skarta: a lot of own production at a centre.
    void ownLot(const std::string& lot, int lomeni, const std::string& centre);

    // The rows of a document table in id order: the named columns, then the posting state, shown
    // as "this posting" when it is the stamp of `posting`.
    std::vector<Cells> postingStates(const std::string& table, const Cells& columns, const CommitResult& posting);

    // The working lines in writing order compared with the table, cells as RowCells gives them
    // (dates as 2006-3-2).
    void expectLines(const Cells& columns, const std::vector<Cells>& expected);
};

} // namespace kex::test
