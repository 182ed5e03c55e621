// Purchase receipts: grain from growers, goods from suppliers, receipts from the company's other
// centres, with the suppliers' invoices.
#include <algorithm>

#include "demo/DemoDataInternal.h"
#include "values/Values.h"

namespace kex::demo {
namespace {

// The number picks this writer's own random stream from company.stream and stays apart from the
// other sections' numbers (10, 11, 30 to 33).
enum Section { PurchasesSection = 20 };

using K = ArticleKind;

// lot is an index into company.lots. nc is copied from that lot's card. quantity is negative on a
// return to the grower.
struct PurchaseItem {
    int lot = 0;
    double quantity = 0;
    double nc = 0;
    std::string account;    // the item's own acquisition account (receipts from another centre)
    std::string storzalohy; // the supplier's advance invoice the item settles
};

// dp tells the kind of receipt: '1' from growers, '0' or '2' from suppliers, '5' from another
// centre. A dp "5" receipt has no partner, and write then takes the counterpart from fromCentre,
// or from missingCentre when fromCentre stays -1.
struct Receipt {
    std::string number;
    std::string invoice;
    std::string deliveryNote;
    DateTime date;
    char dp = '1';
    int centre = 0;
    const Partner* partner = nullptr;
    int fromCentre = -1;       // dp "5": the delivering centre
    std::string missingCentre; // dp "5" from a centre strtopc does not know
    std::vector<PurchaseItem> items;
};

// m_left counts the receipts still to write. Every receipt method spends one through take before
// drawing anything from the stream.
class PurchasesWriter {
public:
    PurchasesWriter(Company& company, int count)
        : m_company(company), m_rng(company.stream(PurchasesSection)), m_left(count)
    {
    }

    // Fixed cases come first, so even a short period has each kind of receipt the posting rules
    // tell apart. Each call spends one slot through take, so when count is small the later ones
    // are silently skipped. The loop then splits the rest by a roll of 0 to 99: growers 55,
    // suppliers dp "2" 15, other centres 12, invoiced dp "0" 12, uninvoiced dp "0" 3, returns 3.
    void run()
    {
        // The kinds of receipts the posting rules tell apart come first.
        fromGrower(false);
        // The first farm company has a payable account of its own (adresar.analucet2).
        fromGrower(true, m_company.partnersOf(PartnerKind::FarmCompany).front());
        fromSupplier('2', true, true);
        fromCentre(false);
        fromCentre(true);
        ownHarvest();
        fromSupplier('0', true, false);
        returnToGrower();
        unpriced();
        // The loop ends because every branch starts with take, which lowers m_left while it is
        // above zero. unpriced is not among the branches.
        while (m_left > 0) {
            const int roll = m_rng.below(100);
            if (roll < 55) {
                fromGrower(m_rng.chance(0.4));
            } else if (roll < 70) {
                const bool invoiced = m_rng.chance(0.9);
                const bool advance = m_rng.chance(0.05);
                fromSupplier('2', invoiced, advance);
            } else if (roll < 82) {
                fromCentre(false);
            } else if (roll < 94) {
                fromSupplier('0', true, false);
            } else if (roll < 97) {
                fromSupplier('0', false, false);
            } else {
                returnToGrower();
            }
        }
    }

private:
    bool take()
    {
        if (m_left < 1) return false;
        --m_left;
        return true;
    }

    int stockCentre()
    {
        // "10" is listed twice, so the main warehouse is drawn with a chance of 2 in 6.
        static const char* const codes[] = {"10", "10", "20", "30", "40", "50"};
        return m_company.centreIndex(codes[m_rng.below(6)]);
    }

    // Ranges by kind: 3 to 30 with 3 decimals by default, agents 20 to 400 with 1 decimal, seed
    // and grass seed 0.5 to 10, and other articles priced above 20000 0.5 to 4. With small, the
    // top becomes twice the bottom, for grain 3 to 6.
    PurchaseItem item(int lot, bool small = false)
    {
        const Lot& l = m_company.lots[lot];
        const Article& a = m_company.articles[l.article];
        PurchaseItem i;
        i.lot = lot;
        double low = 3, high = 30;
        int decimals = 3;
        if (a.kind == K::Agent)
            low = 20, high = 400, decimals = 1;
        else if (a.kind == K::GrassSeed || a.kind == K::Seed)
            low = 0.5, high = 10;
        else if (a.price > 20000)
            low = 0.5, high = 4;
        if (small) high = low * 2;
        i.quantity = m_rng.amount(low, high, decimals);
        i.nc = l.nc;
        return i;
    }

    void fillItems(Receipt& r, std::initializer_list<ArticleKind> kinds)
    {
        const int count = m_rng.between(1, 4);
        for (int n = 0; n < count; ++n) {
            int lot = m_company.pickLot(m_rng, r.centre, kinds);
            // A centre without lots of the asked kinds falls back to grain in the main warehouse.
            if (lot < 0) lot = m_company.pickLot(m_rng, m_company.centreIndex("10"), {K::Grain});
            r.items.push_back(item(lot));
        }
    }

    // From a random grower or farm company, or from the partner given.
    void fromGrower(bool invoiced, int partner = -1)
    {
        if (!take()) return;
        Receipt r;
        // The kind and the partner are drawn even when a partner is given. The stream therefore
        // moves on the same way in either case, and the given partner simply overrides the drawn
        // one.
        const bool company = m_rng.chance(0.5);
        r.partner =
            &m_company.partners[m_company.pickPartner(m_rng, company ? PartnerKind::FarmCompany : PartnerKind::Grower)];
        if (partner >= 0) r.partner = &m_company.partners[partner];
        r.date = m_company.documentDate(m_rng);
        r.centre = stockCentre();
        r.dp = '1';
        fillItems(r, {K::Grain, K::Oilseed});
        const bool note = m_rng.chance(0.5);
        // Only invoiced receipts get a delivery note, and only half of them.
        if (invoiced && note) r.deliveryNote = "DL" + std::to_string(m_rng.between(100000, 999999));
        write(r, invoiced, false);
    }

    void fromSupplier(char dp, bool invoiced, bool advance)
    {
        if (!take()) return;
        Receipt r;
        r.partner = &m_company.partners[m_company.pickPartner(m_rng, PartnerKind::Supplier)];
        r.date = m_company.documentDate(m_rng);
        static const char* const codes[] = {"10", "20", "30", "40"};
        // Suppliers deliver to centres 10, 20, 30 and 40 only.
        r.centre = m_company.centreIndex(codes[m_rng.below(4)]);
        r.dp = dp;
        fillItems(r, {K::Fertiliser, K::Agent, K::Seed, K::FeedComponent, K::GrassSeed});
        r.deliveryNote = "DL" + std::to_string(m_rng.between(100000, 999999));
        write(r, invoiced, advance);
    }

    // dp "5": taken over from another centre of the company; ico names the delivering centre. The
    // lot keeps its card there and gets one here.
    void fromCentre(bool unknownCentre)
    {
        if (!take()) return;
        Receipt r;
        r.date = m_company.documentDate(m_rng);
        r.centre = stockCentre();
        r.dp = '5';
        int from = r.centre;
        while (from == r.centre) from = stockCentre();
        // For an unknown centre, from is set back to the receiving centre, so the lots are taken
        // from its own stock. fromCentre stays -1, so write names the counterpart by
        // missingCentre.
        if (unknownCentre) {
            r.missingCentre = "99";
            from = r.centre;
        } else {
            r.fromCentre = from;
        }
        const int count = m_rng.between(1, 4);
        for (int n = 0; n < count; ++n) {
            int lot = m_company.pickLot(m_rng, from, {K::Grain, K::Oilseed, K::Seed, K::Fertiliser, K::FeedComponent},
                                        Company::Origin::Any);
            if (lot < 0) lot = m_company.pickLot(m_rng, m_company.centreIndex("10"), {K::Grain});
            // cardIn gives the index of the lot's card in the receiving centre. The item's lot and
            // price come from that card, not from the delivering centre's card.
            PurchaseItem i = item(m_company.cardIn(lot, r.centre));
            if (m_rng.chance(0.3)) i.account = "395.050";
            r.items.push_back(i);
        }
        write(r, false, false);
    }

    // The farm's own harvest taken into the main warehouse: own products on a dp "5" receipt.
    void ownHarvest()
    {
        if (!take()) return;
        Receipt r;
        r.date = m_company.documentDate(m_rng);
        r.centre = m_company.centreIndex("10");
        r.fromCentre = m_company.centreIndex("60");
        r.dp = '5';
        const int count = m_rng.between(1, 2);
        for (int n = 0; n < count; ++n) {
            // A lot is added only when centre 60 has one. The receipt is written even when it ends
            // up with no items.
            const int lot = m_company.pickLot(m_rng, r.fromCentre, {K::Grain, K::Oilseed}, Company::Origin::Any);
            if (lot >= 0) r.items.push_back(item(m_company.cardIn(lot, r.centre)));
        }
        write(r, false, false);
    }

    // Grain taken back by the grower: negative quantities.
    void returnToGrower()
    {
        if (!take()) return;
        Receipt r;
        r.partner = &m_company.partners[m_company.pickPartner(m_rng, PartnerKind::Grower)];
        r.date = m_company.documentDate(m_rng);
        r.centre = stockCentre();
        r.dp = '1';
        int lot = m_company.pickLot(m_rng, r.centre, {K::Grain, K::Oilseed});
        if (lot < 0) lot = m_company.pickLot(m_rng, m_company.centreIndex("10"), {K::Grain});
        PurchaseItem i = item(lot, true);
        // Negated after drawing a small quantity, for grain giving between -3 and -6.
        i.quantity = -i.quantity;
        r.items.push_back(i);
        write(r, false, false);
    }

    // Grain bought before its price is agreed: the lot has no price, the item's price is zero.
    void unpriced()
    {
        const int lot = m_company.findLot([](const Lot& l) { return l.nc == 0 && !l.own; });
        // The lot is looked up before take, and take runs only when a lot exists, so no slot is
        // spent when there is no unpriced lot.
        if (lot < 0 || !take()) return;
        Receipt r;
        r.partner = &m_company.partners[m_company.pickPartner(m_rng, PartnerKind::Grower)];
        r.date = m_company.dayInMonth(m_rng, 1, 31);
        r.centre = m_company.lots[lot].centre;
        r.dp = '1';
        r.items.push_back(item(lot));
        write(r, false, false);
    }

    void write(Receipt& r, bool invoiced, bool advance)
    {
        Writers& out = m_company.out();
        const VatRates& vat = m_company.vat();
        // VAT is counted only for partners that pay it. Receipts from centres and from non-payers
        // put every base at the zero rate and write a VAT code of 0.
        const bool payer = r.partner && r.partner->vatPayer;
        VatSums sums;
        for (const PurchaseItem& i : r.items) {
            const Article& a = m_company.articles[m_company.lots[i.lot].article];
            // Each item is rounded to hellers before it is added to the base. For example, 12.345
            // × 5000.00 gives 61725.00.
            sums.addBase(payer ? a.rate : Rate::Zero, RoundTo(2, i.quantity * i.nc));
        }
        sums.computeVat(vat);
        // Only the first item settles the advance, and only when the receipt has items. The
        // advance invoice is written here, before this receipt's own numbers are drawn.
        if (advance && !r.items.empty()) r.items.front().storzalohy = writeAdvance(r);

        r.number = m_company.nextDocumentNumber('1');
        if (invoiced) r.invoice = m_company.nextInvoiceNumber(Series::Purchase);
        const std::string centre = m_company.centres[r.centre].code;
        // Without a partner, the dealer stays "01" and ico, name and kodpar come from the centre.
        std::string ico, name, kodpar, grower, dealer = "01";
        if (r.partner) {
            ico = r.partner->ico;
            name = r.partner->name;
            kodpar = r.partner->kodpar;
            dealer = r.partner->dealer;
            // grower is filled only when the partner is a grower or a farm company, so supplier
            // receipts leave it empty.
            const bool fromGrower =
                r.partner->kind == PartnerKind::Grower || r.partner->kind == PartnerKind::FarmCompany;
            if (fromGrower) grower = r.partner->kodpar;
        } else if (r.fromCentre >= 0) {
            ico = m_company.centres[r.fromCentre].code;
            name = m_company.centres[r.fromCentre].name;
            // kodpar "STR" plus the centre code is the same form the transfers write for the other
            // centre.
            kodpar = "STR" + ico;
        } else {
            ico = r.missingCentre;
            name = "Středisko " + ico;
            kodpar = "STR" + ico;
        }
        out.pv.add(RowValues()
                       .integer(out.pv.nextId())
                       .text(r.number)
                       .text(r.invoice)
                       .text(r.deliveryNote)
                       .date(r.date)
                       .text(std::string(1, r.dp))
                       .text(centre)
                       .text(dealer)
                       .text(ico)
                       .text(name)
                       .text(kodpar)
                       .text(grower)
                       .number(sums.vatReduced)
                       .number(sums.vatStandard)
                       .number(sums.baseReduced)
                       .number(sums.baseStandard)
                       .text(m_company.monthText(r.date))
                       .text(m_company.yearText(r.date))
                       .stamp(NotPosted()));
        for (const PurchaseItem& i : r.items) {
            const Lot& l = m_company.lots[i.lot];
            const Article& a = m_company.articles[l.article];
            out.pvrad.add(RowValues()
                              .integer(out.pvrad.nextId())
                              .text(r.number)
                              .text(centre)
                              .text(a.nomenkla)
                              .text(a.name)
                              .text(l.code)
                              .text(l.code)
                              .integer(l.lomeni)
                              .number(i.quantity)
                              .number(i.nc)
                              .integer(payer ? vat.of(a.rate) : 0)
                              .text(i.account)
                              .text(i.storzalohy));
        }
        // Uninvoiced receipts end after their rows, with no invoice header.
        if (!invoiced) return;

        InvoiceHeader inv;
        inv.number = r.invoice;
        inv.centre = centre;
        inv.rada = "PV";
        inv.supplied = r.date;
        const int lateBy = m_rng.between(0, 3);
        // The invoice is issued 0 to 3 days after the receipt, but never past the month's end. For
        // example, a receipt on the 30th of a 30-day month with lateBy 2 is issued on the 30th.
        inv.issued = std::min(AddDays(r.date, lateBy), m_company.monthEnd(r.date));
        inv.due = AddDays(inv.issued, 30);
        inv.partner = r.partner;
        inv.sums = sums;
        // About a quarter of the invoices are written fully paid; the rest are unpaid.
        inv.paidShare = m_rng.chance(0.25) ? 1 : 0;
        WriteInvoice(m_company, inv);
    }

    // An advance the company paid the supplier before the delivery (series PZ, no document of ours).
    std::string writeAdvance(const Receipt& r)
    {
        InvoiceHeader inv;
        inv.number = m_company.nextInvoiceNumber(Series::PurchaseAdvance);
        inv.centre = m_company.centres[r.centre].code;
        inv.rada = "PZ";
        // The advance is supplied and issued 5 to 20 days before the delivery and is due a week
        // later.
        inv.supplied = AddDays(r.date, -m_rng.between(5, 20));
        inv.issued = inv.supplied;
        inv.due = AddDays(inv.issued, 7);
        inv.partner = r.partner;
        // The base is a whole thousand from 10000 to 100000 at the standard rate, not derived from
        // the receipt's items.
        inv.sums.addBase(Rate::Standard, 1000.0 * m_rng.between(10, 100));
        inv.sums.computeVat(m_company.vat());
        // The advance is recorded as fully paid, which fits a payment made before the delivery.
        inv.paidShare = 1;
        WriteInvoice(m_company, inv);
        return inv.number;
    }

    Company& m_company;
    Random m_rng;
    int m_left;
};

} // namespace

// The writer takes its own random stream and slot count. Its receipts take document numbers with
// prefix '1' and purchase invoice numbers from the company's shared counters.
void WritePurchases(Company& company, int count) { PurchasesWriter(company, count).run(); }

} // namespace kex::demo
