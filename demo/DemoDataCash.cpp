// Cash-desk vouchers and carriers' transport invoices.
#include <algorithm>

#include "demo/DemoDataInternal.h"
#include "values/Values.h"

namespace kex::demo {
namespace {

// Section numbers name the random streams the company hands out through stream(), so cash vouchers
// and transport invoices each draw from a stream of their own.
enum Section { CashSection = 40, TransportSection = 41 };

// One kind of voucher item. The item's base amount is drawn between low and high, and its VAT rate
// comes from rate. A grower line takes the voucher's address-book partner and its ICO; any other
// line takes an employee.
struct CashLine {
    const char* text;
    const char* predko;
    const char* counter; // ucet2; empty: the receivable of the cash desk's own receipts
    Rate rate;
    double low, high;
    bool grower = false; // paid to or by a partner of the address book
};

// pohyb 'P' marks a receipt and 'V' a payout. It chooses the VAT account side (343.1xx or 343.2xx)
// and the 648.300 or 548.300 account of each item.
struct VoucherType {
    const char* code;
    char pohyb;
    std::vector<CashLine> lines;
};

// Callers pick types by index, so the order matters: 0 PPD, 1 VPD, 2 VPN, 3 SEU. CashWriter::run
// and voucher depend on it.
const std::vector<VoucherType>& voucherTypes()
{
    const Rate Z = Rate::Zero, R = Rate::Reduced, S = Rate::Standard;
    // Built once, on the first call.
    static const std::vector<VoucherType> types = {
        {"PPD",
         'P',
         {{"Tržba za drobný prodej", "Tržba", "604.900", S, 200, 8000},
          {"Prodej odpadu ze sušárny", "Tržba", "604.910", R, 100, 3000},
          {"Vklad z banky", "Převod", "261.100", Z, 5000, 50000},
          {"Vrácení zálohy na cestovné", "Záloha", "335.100", Z, 200, 3000},
          {"Úhrada faktury v hotovosti", "Úhrada", "311.100", Z, 1000, 40000, true}}},
        {"VPD",
         'V',
         {{"Nákup PHM", "PHM", "501.200", S, 500, 6000},
          {"Oprava techniky", "Opravy", "511.100", S, 300, 15000},
          {"Kancelářské potřeby", "Režie", "501.300", S, 50, 2000},
          {"Občerstvení na poradu", "Režie", "513.100", S, 100, 1500},
          {"Poštovné", "Režie", "518.300", Z, 20, 500},
          {"Záloha na cestovné", "Záloha", "335.100", Z, 500, 5000},
          {"Výkup od pěstitele v hotovosti", "Výkup", "321.100", Z, 2000, 60000, true}}},
        {"VPN",
         'V',
         {{"Odborná literatura", "Režie", "501.300", R, 100, 1500}, {"Pitná voda", "Režie", "501.300", R, 50, 800}}},
        // Cash taken for sales receipts: their VAT is posted with the receipts themselves.
        {"SEU", 'P', {{"Tržba za účtenky", "Účtenky", "", Z, 1000, 30000}}},
    };
    return types;
}

// Writes `count` vouchers to pokladna, each with one to four item rows sharing the voucher's
// number, serial, date and desk.
class CashWriter {
public:
    // m_left counts vouchers, not rows. Every call of voucher() uses up one until it reaches zero.
    CashWriter(Company& company, int count) : m_company(company), m_rng(company.stream(CashSection)), m_left(count) {}

    void run()
    {
        // The fixed vouchers come first, so they exist whenever count is at least five. With
        // fewer, the guard in voucher() drops the later ones.
        voucher(3, false); // SEU
        voucher(0, true);  // receipt with a payment among its items
        // Payments whose VAT rate is not the one their voucher type keeps VAT of, so the VAT goes
        // to the input-VAT account of its rate; and a voucher with an item of nothing at all.
        static const CashLine reducedUnderVPD{"Odborná literatura", "Režie", "501.300", Rate::Reduced, 100, 1500};
        static const CashLine standardUnderVPN{"Pitná voda s dovozem", "Režie", "501.300", Rate::Standard, 50, 800};
        static const CashLine nothing{"Stornovaná položka", "Storno", "501.300", Rate::Zero, 0, 0};
        voucher(1, false, &reducedUnderVPD);
        voucher(2, false, &standardUnderVPN);
        voucher(1, false, &nothing);
        // The random rest is split by a roll of 0..99: below 30 is PPD (30 %), 30 to 74 is VPD (45
        // %), 75 to 84 is VPN (10 %) and 85 to 99 is SEU (15 %).
        while (m_left > 0) {
            const int roll = m_rng.below(100);
            voucher(roll < 30 ? 0 : roll < 75 ? 1 : roll < 85 ? 2 : 3, false);
        }
    }

private:
    // `first`: the line of the first item, chosen instead of drawn; the voucher then has more.
    void voucher(int typeIndex, bool mixed, const CashLine* first = nullptr)
    {
        // Returns before drawing anything once the count is spent, so extra calls write nothing.
        if (m_left < 1) return;
        --m_left;
        // "10" is listed twice, so desk 10 is drawn half the time and desks 20 and 90 a quarter
        // each.
        static const char* const desks[] = {"10", "10", "20", "90"};
        const int centre = m_company.centreIndex(desks[m_rng.below(4)]);
        const std::string code = m_company.centres[centre].code;
        const VoucherType& type = voucherTypes()[typeIndex];
        const DateTime date = m_company.documentDate(m_rng);
        // One voucher number serves all items. The serial is kept per desk, with the desk code as
        // its prefix.
        const std::string number = m_company.nextNumber("PD", 6);
        const std::string serial = m_company.nextNumber(code + "/", 4);
        // Partner of the voucher: someone of the address book for partner lines, else the
        // employee who paid or took the cash.
        const Partner& partner = m_company.partners[m_company.pickPartner(m_rng, PartnerKind::Grower)];
        const Partner& employee = m_company.partners[m_company.pickPartner(m_rng, PartnerKind::PersonCustomer)];

        // A mixed voucher, or one with a chosen first line, has at least two items, so the special
        // item always sits beside others.
        const int items = m_rng.between(mixed || first ? 2 : 1, 4);
        TableWriter& out = m_company.out().pokladna;
        for (int i = 1; i <= items; ++i) {
            // In a mixed voucher the last item comes from the VPD lines, which puts a payout among
            // the receipt's items. That item's pohyb then drives its VAT side and accounts.
            const VoucherType& itemType = mixed && i == items ? voucherTypes()[1] : type;
            const CashLine& line = first && i == 1 ? *first : m_rng.pick(itemType.lines);
            const bool whole = m_rng.chance(0.5);
            // Half the bases are whole amounts and half carry two decimals.
            const double base =
                whole ? RoundTo(0, m_rng.amount(line.low, line.high, 0)) : m_rng.amount(line.low, line.high, 2);
            const int rate = m_company.vat().of(line.rate);
            // VAT is rounded to two decimals; a base of 250 at a rate of 15 gives 37.50. rounding
            // holds the difference between base plus VAT and that sum rounded half away from zero.
            const double vat = RoundTo(2, base * rate / 100.0);
            const double rounding = RoundTo(2, RoundHalfAway(base + vat) - (base + vat));
            const bool receipt = itemType.pohyb == 'P';
            std::string vatAccount;
            // Zero-rate items get no VAT account. Otherwise the line's own rate and the item's
            // pohyb choose it, so reducedUnderVPD lands on 343.210 even though its voucher type is
            // VPD.
            if (rate != 0)
                vatAccount = receipt ? (line.rate == Rate::Reduced ? "343.110" : "343.120")
                                     : (line.rate == Rate::Reduced ? "343.210" : "343.220");
            // An empty counter (the SEU line) becomes the desk's receivable, for example "311.20"
            // for desk 20.
            const std::string counter = *line.counter ? line.counter : "311." + code;
            const bool otherCentre = m_rng.chance(0.4);
            // In 40 % of items the cost centre is drawn from the first six centres, which may
            // again be the desk itself.
            const std::string costCentre = otherCentre ? m_company.centres[m_rng.below(6)].code : code;
            const Partner& who = line.grower ? partner : employee;
            // Only VAT-bearing items get a tax document number.
            const std::string taxDocument = rate != 0 ? "DD" + std::to_string(m_rng.between(100000, 999999)) : "";
            // RowValues is positional, so the order of these calls is the column order pokladna
            // expects.
            out.add(RowValues()
                        .integer(out.nextId())
                        .text(number)
                        .integer(i)
                        .text(serial)
                        .date(date)
                        .text(type.code)
                        .text(std::string(1, itemType.pohyb))
                        .text(line.grower ? who.ico : "")
                        .text(who.name)
                        .text(line.text)
                        .text(line.predko)
                        .text(taxDocument)
                        .number(base)
                        .number(vat)
                        .number(rounding)
                        .integer(rate)
                        .text("211." + code)
                        .text(counter)
                        .text(vatAccount)
                        .text(receipt ? "648.300" : "548.300")
                        .text(code)
                        .text(costCentre)
                        .text(m_company.monthText(date))
                        .text(m_company.yearText(date))
                        .stamp(NotPosted()));
        }
    }

    // The writer keeps a reference, so the company must outlive it.
    Company& m_company;
    Random m_rng;
    int m_left;
};

// A carrier's invoice over one to four transport orders of one centre. Its total is split over the
// orders by tonne-kilometres, or by tonnes when an order has no distance.
enum class TransportCase {
    // Each order is charged by tonne-kilometre.
    Ordinary,
    // The second order has no distance and is charged per tonne.
    WithoutDistance,
    // The second order carries no load and adds nothing to the total.
    EmptyRun,
    // The invoice has just one order.
    Single,
    Unweighed,                 // empty runs only: nothing to split the invoice over
    EmptyRunBesideUndistanced, // an empty run with a distance beside a weighed order without one
};

// Writes one dopr_kexc row per order. Every row repeats the invoice number, its total, the latest
// order date as the supply date and the due date.
void writeTransportInvoice(Company& company, Random& rng, TransportCase kind)
{
    const Partner& carrier = company.partners[company.pickPartner(rng, PartnerKind::Carrier)];
    static const char* const centres[] = {"10", "20", "30", "40", "50"};
    const std::string centre = centres[rng.below(5)];
    // The cases that alter the second or third order need three orders, so orders 1 and 2 exist
    // for them.
    const int orders = kind == TransportCase::Single || kind == TransportCase::Unweighed ? 1
                       : kind == TransportCase::Ordinary                                 ? rng.between(1, 4)
                                                                                         : 3;
    static const char* const goods[] = {"PSOZ", "PSKR", "JECJ", "REPKA", "KUKU", "LAV27", "DAM390", "SOJA"};
    // The base tariffs go through price() like the price list's amounts.
    const double tariff = company.price(2.4); // per tonne-kilometre
    const double flat = company.price(150);   // per tonne, for loads without a distance

    struct Order {
        std::string number;
        DateTime date;
        double tonnes = 0;
        double km = 0;
        int article = 0;
    };
    std::vector<Order> list;
    double total = 0;
    for (int i = 0; i < orders; ++i) {
        Order o;
        o.number = company.nextNumber("OB", 6);
        o.date = company.documentDate(rng);
        o.tonnes = rng.amount(5, 28, 2);
        o.km = rng.between(5, 250);
        o.article = company.articleIndex(goods[rng.below(8)]);
        if (kind == TransportCase::WithoutDistance && i == 1) o.km = 0;
        if (kind == TransportCase::EmptyRun && i == 1) o.tonnes = 0;
        if (kind == TransportCase::Unweighed) o.tonnes = 0;
        if (kind == TransportCase::EmptyRunBesideUndistanced && i == 1) o.km = 0;
        if (kind == TransportCase::EmptyRunBesideUndistanced && i == 2) o.tonnes = 0;
        // Each order's charge is rounded before it is added. With a tariff of 2.4, 10 t over 100
        // km gives 2400.00; 10 t with no distance and a flat rate of 150 gives 1500.00.
        total = RoundTo(2, total + RoundTo(2, o.km > 0 ? o.tonnes * o.km * tariff : o.tonnes * flat));
        list.push_back(o);
    }
    // Empty runs alone are charged by the kilometre.
    if (total == 0)
        for (const Order& o : list) total = RoundTo(2, total + RoundTo(2, o.km * tariff * 10));
    // The supply date is the latest order date, and payment falls due 30 days after it.
    DateTime supplied = list.front().date;
    for (const Order& o : list) supplied = std::max(supplied, o.date);
    const DateTime due = AddDays(supplied, 30);
    // All order rows share one invoice number from the "D" series.
    const std::string invoice = company.nextNumber("D", 6);

    TableWriter& out = company.out().dopr_kexc;
    for (const Order& o : list) {
        const Article& a = company.articles[o.article];
        out.add(RowValues()
                    .integer(out.nextId())
                    .text(invoice)
                    .text(o.number)
                    .text(centre)
                    .date(supplied)
                    .date(due)
                    .date(o.date)
                    .number(total)
                    .text(carrier.ico)
                    .text(carrier.name)
                    .text(carrier.kodpar)
                    .number(o.tonnes)
                    .number(o.km)
                    .text(a.nomenkla)
                    .text(a.name)
                    .null());
    }
}

} // namespace

// A thin entry point: the writer object lives only for this call.
void WriteCashDesk(Company& company, int count) { CashWriter(company, count).run(); }

// The first five invoices are the special cases in enum order. Any beyond them are Ordinary, and a
// count below five skips the later cases.
void WriteTransport(Company& company, int count)
{
    Random rng = company.stream(TransportSection);
    const TransportCase first[] = {TransportCase::WithoutDistance, TransportCase::EmptyRun, TransportCase::Single,
                                   TransportCase::Unweighed, TransportCase::EmptyRunBesideUndistanced};
    // All invoices draw from the same transport stream one after another, so an invoice's numbers
    // depend on the ones written before it.
    for (int i = 0; i < count; ++i)
        writeTransportInvoice(company, rng,
                              i < static_cast<int>(std::size(first)) ? first[i] : TransportCase::Ordinary);
}

} // namespace kex::demo
