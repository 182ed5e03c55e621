// The demo company itself: its centres, price list, partners and stock lots, and the look-up
// tables written from them.
#include <algorithm>
#include <set>
#include <stdexcept>

#include "demo/DemoDataInternal.h"
#include "values/Values.h"

namespace kex::demo {
namespace {

// Each builder draws from its own stream, so partners and lots do not change when the other's code
// changes.
enum Section { PartnersSection = 1, LotsSection = 2 };

using K = ArticleKind;

// psc is the postcode and post the town of the post office, which can differ from the village.
struct Place {
    const char* village;
    const char* psc;
    const char* post;
};

// Villages and towns of the Haná region around the company's centres.
const Place kPlaces[] = {
    {"Bílany", "76701", "Kroměříž"},
    {"Bezměrov", "76701", "Kroměříž"},
    {"Hulín", "76824", "Hulín"},
    {"Chropyně", "76811", "Chropyně"},
    {"Kvasice", "76821", "Kvasice"},
    {"Kojetín", "75201", "Kojetín"},
    {"Holešov", "76901", "Holešov"},
    {"Žeranovice", "76901", "Holešov"},
    {"Rymice", "76901", "Holešov"},
    {"Zdounky", "76802", "Zdounky"},
    {"Koryčany", "76805", "Koryčany"},
    {"Litenčice", "76813", "Litenčice"},
    {"Zborovice", "76832", "Zborovice"},
    {"Střílky", "76804", "Střílky"},
    {"Prusinovice", "76842", "Prusinovice"},
    {"Troubky", "75102", "Troubky"},
    {"Tovačov", "75101", "Tovačov"},
    {"Přerov", "75002", "Přerov"},
    {"Morkovice", "76833", "Morkovice"},
    {"Břest", "76823", "Břest"},
    {"Záhlinice", "76824", "Hulín"},
    {"Rataje", "76812", "Rataje"},
    {"Zlobice", "76831", "Zlobice"},
    {"Těšnovice", "76701", "Kroměříž"},
    {"Kostelany", "76701", "Kroměříž"},
    {"Lutopecny", "76701", "Kroměříž"},
    {"Roštín", "76803", "Roštín"},
    {"Chvalčov", "76872", "Chvalčov"},
    {"Kroměříž", "76701", "Kroměříž"},
    {"Němčice nad Hanou", "79827", "Němčice nad Hanou"},
};

// Half of the Czech partners get one of these streets; the rest are addressed by the name of their
// village.
const char* const kStreets[] = {"Nádražní",   "Hlavní",     "Zahradní",   "Školní",   "Polní",    "Družstevní",
                                "Komenského", "Masarykova", "Na Kopečku", "Za Humny", "Sokolská", "Tyršova"};

const char* const kMaleNames[] = {"Josef",     "Jan",      "Jiří",    "Petr",    "Pavel", "Jaroslav",  "Miroslav",
                                  "František", "Karel",    "Zdeněk",  "Václav",  "Milan", "Stanislav", "Ladislav",
                                  "Antonín",   "Vladimír", "Bohumil", "Oldřich", "Luboš", "Radek"};
const char* const kFemaleNames[] = {"Marie", "Jana",    "Eva",       "Anna",   "Hana",
                                    "Věra",  "Ludmila", "Jaroslava", "Zdeňka", "Alena"};

// Both forms are kept because the surname follows the partner's drawn gender.
struct Surname {
    const char* male;
    const char* female;
};
const Surname kSurnames[] = {
    {"Dvořák", "Dvořáková"},     {"Novák", "Nováková"},
    {"Svoboda", "Svobodová"},    {"Novotný", "Novotná"},
    {"Černý", "Černá"},          {"Procházka", "Procházková"},
    {"Kučera", "Kučerová"},      {"Veselý", "Veselá"},
    {"Horák", "Horáková"},       {"Němec", "Němcová"},
    {"Pokorný", "Pokorná"},      {"Marek", "Marková"},
    {"Pospíšil", "Pospíšilová"}, {"Hájek", "Hájková"},
    {"Jelínek", "Jelínková"},    {"Král", "Králová"},
    {"Růžička", "Růžičková"},    {"Beneš", "Benešová"},
    {"Fiala", "Fialová"},        {"Sedláček", "Sedláčková"},
    {"Zeman", "Zemanová"},       {"Kolář", "Kolářová"},
    {"Navrátil", "Navrátilová"}, {"Čermák", "Čermáková"},
    {"Vaněk", "Vaňková"},        {"Urban", "Urbanová"},
    {"Blaha", "Blahová"},        {"Kratochvíl", "Kratochvílová"},
    {"Šimek", "Šimková"},        {"Vlček", "Vlčková"},
    {"Kovář", "Kovářová"},       {"Bartoš", "Bartošová"},
    {"Polák", "Poláková"},       {"Musil", "Musilová"},
    {"Šťastný", "Šťastná"},      {"Zapletal", "Zapletalová"},
    {"Skácel", "Skácelová"},     {"Zbořil", "Zbořilová"},
    {"Vrba", "Vrbová"},          {"Hanák", "Hanáková"},
};

// The code follows the slash in the generated account number, as in "123456789/0100".
struct Bank {
    const char* name;
    const char* code;
};
const Bank kBanks[] = {{"Komerční banka", "0100"},
                       {"Česká spořitelna", "0800"},
                       {"ČSOB", "0300"},
                       {"GE Money Bank", "0600"},
                       {"Raiffeisenbank", "5500"}};

// A uniform pick over the whole array, with its size taken from the array type.
template <class T, std::size_t N> const T& pickFrom(Random& rng, const T (&items)[N])
{
    return items[rng.below(static_cast<int>(N))];
}

// The first candidate that fits the column (30 characters for names and addresses).
std::string fit(std::initializer_list<std::string> candidates, int width = 30)
{
    // Lengths come from TextLength, not from the byte size of the UTF-8 string.
    for (const auto& c : candidates)
        if (TextLength(c) <= width) return c;
    // When no candidate fits, the last one is cut to the width.
    return LeftText(*(candidates.end() - 1), width);
}

// Fixed partners do not draw their address, only their ICO and bank.
struct FixedPartner {
    PartnerKind kind;
    const char* name;
    const char* town;
    const char* street;
    const char* psc;
    const char* country; // "" for the Czech Republic
};

// Partners every demo company has: export customers, the big suppliers and carriers.
const FixedPartner kFixedPartners[] = {
    {PartnerKind::ExportEu, "Agrar Handel GmbH", "Wien", "Landstrasse 112", "1030", "AT"},
    {PartnerKind::ExportEu, "Getreide Union AG", "Linz", "Hafenstrasse 7", "4020", "AT"},
    {PartnerKind::ExportEu, "Slovosiva s.r.o.", "Nitra", "Dlhá 45", "94901", "SK"},
    {PartnerKind::ExportEu, "Mlyn Trnava a.s.", "Trnava", "Priemyselná 3", "91701", "SK"},
    {PartnerKind::ExportThird, "Zernotrade LLC", "Kyjev", "Chreščatyk 22", "01001", "UA"},
    {PartnerKind::ExportThird, "Agro Swiss AG", "Basel", "Rheinweg 15", "4058", "CH"},
    {PartnerKind::Supplier, "Hnojiva Morava s.r.o.", "Přerov", "Dluhonská 27", "75002", ""},
    {PartnerKind::Supplier, "Osiva Haná a.s.", "Kroměříž", "Hulínská 1803", "76701", ""},
    {PartnerKind::Supplier, "Agrochemie Přerov s.r.o.", "Přerov", "Kojetínská 3", "75002", ""},
    {PartnerKind::Supplier, "Mořidla Bohemia s.r.o.", "Praha", "Na Pankráci 54", "14000", ""},
    {PartnerKind::Supplier, "Krmiva Vysočina a.s.", "Jihlava", "Brněnská 31", "58601", ""},
    {PartnerKind::Supplier, "Travní semena Plus s.r.o.", "Olomouc", "Holická 8", "77900", ""},
    {PartnerKind::Carrier, "ČSAD Kroměříž a.s.", "Kroměříž", "Vážná 2", "76701", ""},
    {PartnerKind::Carrier, "Kamionová doprava Haná s.r.o.", "Hulín", "Průmyslová 12", "76824", ""},
};

// Each digit is drawn uniformly from 0 to 9, so leading zeros are possible.
std::string digits(Random& rng, int count)
{
    std::string s;
    for (int i = 0; i < count; ++i) s += static_cast<char>('0' + rng.below(10));
    return s;
}

// Aggregate initialisation is positional, so the argument order has to match Article's member
// order.
Article makeArticle(std::string nomenkla, std::string name, K kind, Rate rate, double cost, double price,
                    std::array<std::string, 6> accounts, bool uni = false, std::string prace = {},
                    std::string processedInto = {})
{
    Article a{
        std::move(nomenkla),     std::move(name), kind, rate, cost, price, std::move(prace), std::move(accounts), uni,
        std::move(processedInto)};
    return a;
}

// Mixtures are only made by the company, never bought, and buildLots never gives them a bought
// lot.
bool ownOnly(K kind) { return kind == K::FeedMixture || kind == K::SeedMixture; }

// Only these kinds get stock cards. Services, work, advances, packaging and the mixtures fall to
// the default.
bool stocked(K kind)
{
    switch (kind) {
    case K::Grain:
    case K::Oilseed:
    case K::Seed:
    case K::Fertiliser:
    case K::Agent:
    case K::FeedComponent:
    case K::GrassSeed:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- Catalogue --------------------------------------------------------------------------------

void Company::buildCentres()
{
    // A few centres keep a structure code of their own: their journal lines carry it, not the
    // centre code.
    centres = {
        {"10", "01", "10", "Sklad Kroměříž", true, {K::Grain, K::Oilseed, K::Fertiliser, K::Seed}},
        {"20", "02", "20", "Sklad Hulín", true, {K::Grain, K::Oilseed, K::Fertiliser}},
        {"30", "03", "31", "Míchárna krmiv Bezměrov", false, {K::Grain, K::FeedComponent, K::FeedMixture}},
        {"40",
         "04",
         "42",
         "Čistírna osiv Chropyně",
         false,
         {K::Grain, K::Seed, K::Agent, K::GrassSeed, K::SeedMixture}},
        {"50", "05", "50", "Sušárna Záhlinice", false, {K::Grain, K::Oilseed}},
        {"60", "06", "65", "Farma Bezměrov", false, {K::Grain, K::Oilseed}},
        {"90", "01", "90", "Ředitelství Kroměříž", true, {}},
    };
}

// Fills the price list. Work articles carry a work code (P01 to P05), and the grain articles that
// are cleaned into seed name their seed article as the last argument.
void Company::buildArticles()
{
    const Rate R = Rate::Reduced, S = Rate::Standard;
    // Accounts: 1 stock, 2 revenue, 3 cost, 4 stock of issued work lots, 5 treatment revenue,
    // 6 cost of services. Some are templates (XXX centre, DD VAT rate) and one is longer than the
    // 7 characters the rules cut to.
    const std::array<std::string, 6> grain{"132.100", "604.100", "504.100", "", "", ""};
    const std::array<std::string, 6> oil{"132.200", "604.200", "504.200", "", "", ""};
    const std::array<std::string, 6> seed{"132.300", "604.3DD", "504.300", "", "", ""};
    const std::array<std::string, 6> fert{"132.400", "604.400", "504.400", "", "", ""};
    // Agents alone also carry treatment revenue and service cost, so they can be charged as part
    // of a treatment.
    const std::array<std::string, 6> agent{"112.500", "604.500", "504.500", "", "604.150", "501.500"};
    const std::array<std::string, 6> feed{"132.600", "604.600", "504.600", "", "", ""};
    const std::array<std::string, 6> grass{"132.700", "604.700", "504.700", "", "", ""};
    const std::array<std::string, 6> mixture{"123.300", "601.300", "613.300", "", "", ""};
    // Work has no stock or cost account of its own. Its revenue and issued-work stock are
    // templates filled with the centre code.
    const std::array<std::string, 6> work{"", "602.XXX", "", "132.XXX", "602.140", "518.100"};
    articles = {
        makeArticle("PSOZ", "Pšenice ozimá potravinářská", K::Grain, R, 3000, 3250, grain, true, "", "OSPSOZ"),
        makeArticle("PSKR", "Pšenice ozimá krmná", K::Grain, R, 2700, 2950, grain, true),
        makeArticle("JECJ", "Ječmen jarní sladovnický", K::Grain, R, 3300, 3600, grain, true, "", "OSJECJ"),
        makeArticle("JECO", "Ječmen ozimý krmný", K::Grain, R, 2600, 2850, grain, true),
        makeArticle("ZITO", "Žito", K::Grain, R, 2500, 2750, grain, true),
        makeArticle("OVES", "Oves", K::Grain, R, 2400, 2650, grain, true),
        makeArticle("TRIT", "Tritikale", K::Grain, R, 2500, 2750, grain, true),
        makeArticle("KUKU", "Kukuřice na zrno", K::Grain, R, 2900, 3150, {"132.XXX", "604.XXX", "504.XXX", "", "", ""},
                    true),
        makeArticle("HRACH", "Hrách setý", K::Grain, R, 4000, 4400, grain, true),
        makeArticle("REPKA", "Řepka olejka", K::Oilseed, R, 6200, 6700, oil, true),
        makeArticle("SLUN", "Slunečnice", K::Oilseed, R, 6500, 7000, oil, true),
        makeArticle("MAK", "Mák modrý", K::Oilseed, R, 42000, 46000, {"132.200", "604.2001", "504.200", "", "", ""},
                    true),
        makeArticle("HORC", "Hořčice bílá", K::Oilseed, R, 11000, 12000, oil, true),
        makeArticle("OSPSOZ", "Osivo pšenice ozimé C1 Bakfis", K::Seed, R, 6800, 7600, seed, true),
        makeArticle("OSJECJ", "Osivo ječmene jarního C1 Jersey", K::Seed, R, 7200, 8100, seed, true),
        makeArticle("OSREP", "Osivo řepky ozimé Ladoga", K::Seed, R, 95000, 110000, seed, true),
        makeArticle("OSKUK", "Osivo kukuřice hybrid FAO 280", K::Seed, R, 80000, 92000, seed, true),
        makeArticle("LAV27", "LAV 27 % N", K::Fertiliser, S, 4800, 5300, fert),
        makeArticle("DAM390", "DAM 390", K::Fertiliser, S, 4300, 4750, fert),
        makeArticle("NPK15", "NPK 15-15-15", K::Fertiliser, S, 7800, 8600, fert),
        makeArticle("DRSUL", "Draselná sůl 60 %", K::Fertiliser, S, 5400, 5950, fert),
        makeArticle("SIRAN", "Síran amonný", K::Fertiliser, S, 3800, 4200, fert),
        makeArticle("VITAVAX", "Vitavax 2000", K::Agent, S, 380, 440, agent),
        makeArticle("RAXIL", "Raxil Star", K::Agent, S, 820, 940, agent),
        makeArticle("CELEST", "Celest Extra 050 FS", K::Agent, S, 690, 790, agent),
        makeArticle("CHINOOK", "Chinook 200 FS", K::Agent, S, 1450, 1650, agent),
        makeArticle("SOJA", "Sójový extrahovaný šrot", K::FeedComponent, R, 7600, 8200, feed),
        makeArticle("PREMIX", "Premix pro výkrm prasat 2,5 %", K::FeedComponent, S, 21000, 23500, feed),
        makeArticle("VAPEN", "Vápenec krmný mletý", K::FeedComponent, R, 900, 1100, feed),
        makeArticle("JILEK", "Jílek vytrvalý", K::GrassSeed, R, 52000, 60000, grass),
        makeArticle("KOSTR", "Kostřava červená", K::GrassSeed, R, 68000, 78000, grass),
        makeArticle("LIPNI", "Lipnice luční", K::GrassSeed, R, 98000, 112000, grass),
        makeArticle("JETEL", "Jetel luční", K::GrassSeed, R, 85000, 97000, grass),
        makeArticle("KSA1", "Krmná směs A1 - výkrm prasat", K::FeedMixture, R, 0, 6900, mixture),
        makeArticle("KSN1", "Krmná směs N1 pro nosnice", K::FeedMixture, R, 0, 7400, mixture),
        makeArticle("KSBR2", "Krmná směs BR2 pro brojlery", K::FeedMixture, R, 0, 8100, mixture),
        makeArticle("SMPARK", "Travní směs parková", K::SeedMixture, R, 0, 98000,
                    {"123.400", "601.400", "613.400", "", "", ""}),
        makeArticle("SMJETR", "Jetelotravní směs", K::SeedMixture, R, 0, 91000,
                    {"123.400", "601.400", "613.400", "", "", ""}),
        makeArticle("CIST", "Čištění osiva", K::Service, S, 0, 420, {"", "602.110", "", "", "", "518.110"}),
        makeArticle("SUS", "Sušení zrna", K::Service, S, 0, 310, {"", "602.120", "", "", "", "518.120"}),
        makeArticle("DOPRAVA", "Doprava zboží", K::Service, S, 0, 120, {"", "602.130", "", "", "", "518.130"}),
        makeArticle("MORENI", "Moření osiva", K::Service, S, 0, 650, {"", "602.140", "", "", "602.140", "518.140"}),
        makeArticle("PRCIST", "Práce - čištění na lince Petkus", K::Work, S, 300, 420, work, false, "P01"),
        makeArticle("PRSUS", "Práce - sušení", K::Work, S, 220, 310, work, false, "P02"),
        makeArticle("PRMOR", "Práce - moření", K::Work, S, 450, 650, work, false, "P03"),
        makeArticle("PRBAL", "Práce - balení do big bagů", K::Work, S, 150, 220, work, false, "P04"),
        makeArticle("PRMIX", "Práce - míchání krmiv", K::Work, S, 180, 250, work, false, "P05"),
        makeArticle("ZALN", "Záloha na dodávku - snížená sazba", K::Advance, R, 0, 0, {"", "324.100", "", "", "", ""}),
        makeArticle("ZALV", "Záloha na dodávku - základní sazba", K::Advance, S, 0, 0, {"", "324.100", "", "", "", ""}),
        makeArticle("OBAL", "Big bag 1 t", K::Packaging, S, 150, 220,
                    {"112.800", "604.800", "504.800", "112.XXX", "", ""}),
        // A lease of storage space is exempt from VAT: a domestic sale at 0 %.
        makeArticle("NAJEM", "Nájem skladovacích prostor", K::Service, Rate::Zero, 0, 1500,
                    {"", "602.150", "", "", "", "518.150"}),
    };
    // The given amounts are base values; price() turns them into the company's actual cost and
    // sale prices.
    for (auto& a : articles) {
        a.cost = price(a.cost);
        a.price = price(a.price);
    }
}

// Fixed partners come first, then partners drawn up to a total that grows with the document count.
// Every partner gets a kodpar from its position and is indexed by kind for pickPartner.
void Company::buildPartners()
{
    Random rng = stream(PartnersSection);
    // Holds every ICO handed out so that none is given twice.
    std::set<std::string> icos;
    // Gives an eight-digit ICO with no leading zero. A duplicate is redrawn until the set accepts
    // a new one.
    auto newIco = [&]() {
        std::string ico;
        do {
            ico = std::to_string(rng.between(1, 9)) + digits(rng, 7);
        } while (!icos.insert(ico).second);
        return ico;
    };
    // kodpar comes from the position in the list: the 13th partner gets "P00013".
    auto finish = [&](Partner p) {
        p.kodpar = "P" + PadLeft(std::to_string(partners.size() + 1), U'0', 5);
        // Partners without a dealer get one of 01 to 06.
        if (p.dealer.empty()) p.dealer = "0" + std::to_string(rng.between(1, 6));
        // The bank is drawn even when the partner ends up without an account, so the stream
        // advances the same either way.
        const Bank& bank = pickFrom(rng, kBanks);
        const bool hasBank = rng.chance(0.8);
        if (hasBank) {
            const std::string number = std::to_string(rng.between(100, 999)) + digits(rng, 6);
            p.bank = bank.name;
            p.bankAccount = number + "/" + bank.code;
        }
        // The index is taken before push_back, so it is the partner's position in partners.
        m_partnersByKind[static_cast<int>(p.kind)].push_back(static_cast<int>(partners.size()));
        partners.push_back(std::move(p));
    };
    // Sets the ICO, an address from kPlaces and the VAT status. A DIČ is set only for VAT payers,
    // as "CZ" plus the ICO.
    auto czech = [&](Partner& p, bool payer) {
        const Place& place = pickFrom(rng, kPlaces);
        const bool townStreet = rng.chance(0.5);
        // The street is either a common street name or the village itself, as in small villages
        // without named streets.
        const std::string street = townStreet ? std::string(pickFrom(rng, kStreets)) : std::string(place.village);
        const int number = rng.between(1, 420);
        p.ico = newIco();
        p.vatPayer = payer;
        p.dic = payer ? "CZ" + p.ico : "";
        p.town = place.village;
        // With a single candidate, fit only cuts the text to 30 characters.
        p.street = fit({street + " " + std::to_string(number)});
        p.psc = place.psc;
        p.post = place.post;
        return place;
    };
    // Three partners in four are men. The first name and the surname form follow that choice.
    auto person = [&](Partner& p) {
        const bool male = rng.chance(0.75);
        const Surname& surname = pickFrom(rng, kSurnames);
        const char* first = male ? pickFrom(rng, kMaleNames) : pickFrom(rng, kFemaleNames);
        p.name = std::string(first) + " " + (male ? surname.male : surname.female);
    };

    // The 14 fixed partners get kodpar P00001 to P00014 in table order.
    for (const FixedPartner& f : kFixedPartners) {
        Partner p{f.kind};
        p.name = f.name;
        p.town = f.town;
        p.street = f.street;
        p.psc = f.psc;
        p.post = f.town;
        p.country = f.country;
        p.ico = newIco();
        const std::string country = f.country;
        // The DIČ takes the ICO and the country's prefix, such as "SK20" plus the ICO for Slovakia
        // or "CHE" plus the ICO and "1" for Switzerland.
        if (country.empty())
            p.dic = "CZ" + p.ico;
        else if (country == "SK")
            p.dic = "SK20" + p.ico;
        else if (country == "AT")
            p.dic = "ATU" + p.ico;
        else if (country == "CH")
            p.dic = "CHE" + p.ico + "1";
        // Suppliers share disposition "0008" with growers and farm companies.
        if (f.kind == PartnerKind::Supplier) p.disposition = "0008";
        finish(std::move(p));
    }

    // For example, 200 documents give 25, raised to 40, and 1,000,000 give 125,000, capped at
    // 4000. Subtracting the 14 fixed partners leaves 26 drawn partners for 200 documents.
    const int total = std::clamp(m_options.documents / 8, 40, 4000);
    const int own = total - static_cast<int>(std::size(kFixedPartners));
    for (int i = 0; i < own; ++i) {
        // One of each kind first, so that no document ever lacks a partner of the kind it needs.
        const PartnerKind first[] = {PartnerKind::Grower, PartnerKind::FarmCompany, PartnerKind::Customer,
                                     PartnerKind::PersonCustomer, PartnerKind::Carrier};
        // The roll is drawn even for the first five, so the stream stays aligned. Otherwise 33 %
        // are growers, 20 % farm companies, 22 % customers, 20 % private customers and 5 %
        // carriers.
        const int roll = rng.below(100);
        Partner p{i < 5       ? first[i]
                  : roll < 33 ? PartnerKind::Grower
                  : roll < 53 ? PartnerKind::FarmCompany
                  : roll < 75 ? PartnerKind::Customer
                  : roll < 95 ? PartnerKind::PersonCustomer
                              : PartnerKind::Carrier};
        switch (p.kind) {
        case PartnerKind::Grower: {
            // Four growers in ten are VAT payers.
            const bool payer = rng.chance(0.4);
            czech(p, payer);
            person(p);
            p.disposition = "0008";
            break;
        }
        // Farm companies are always VAT payers. Each name pattern offers a long form and a shorter
        // one, which is used when the long form exceeds 30 characters.
        case PartnerKind::FarmCompany: {
            const Place place = czech(p, true);
            const std::string v = place.village;
            const Surname& s = pickFrom(rng, kSurnames);
            switch (rng.below(6)) {
            case 0:
                p.name = fit({"Zemědělské družstvo " + v, "ZD " + v});
                break;
            case 1:
                p.name = fit({"AGRO " + v + " a.s.", "AGRO " + v});
                break;
            case 2:
                p.name = fit({"ZEAS " + v + " a.s.", "ZEAS " + v});
                break;
            case 3:
                p.name = fit({std::string("Farma ") + s.male + " s.r.o."});
                break;
            case 4:
                p.name = fit({"Statek " + v + " s.r.o.", "Statek " + v});
                break;
            default:
                p.name = fit({"Agrodružstvo " + v, "AD " + v});
                break;
            }
            p.disposition = "0008";
            break;
        }
        // Customers are always VAT payers. Two in five get a credit limit between 300,000 and
        // 3,000,000, and one in twenty gets receivable account 311.150.
        case PartnerKind::Customer: {
            const Place place = czech(p, true);
            const std::string v = place.village;
            const Surname& s = pickFrom(rng, kSurnames);
            switch (rng.below(8)) {
            case 0:
                p.name = fit({"Krmivárna " + v + " s.r.o.", "Krmivárna " + v});
                break;
            case 1:
                p.name = fit({"Mlýn " + v + " a.s.", "Mlýn " + v});
                break;
            case 2:
                p.name = fit({"Sladovna " + v + " a.s.", "Sladovna " + v});
                break;
            case 3:
                p.name = fit({"Pekárna " + v + " s.r.o.", "Pekárna " + v});
                break;
            case 4:
                p.name = fit({"Výkrm prasat " + v + " s.r.o.", "Výkrm prasat " + v});
                break;
            case 5:
                p.name = fit({"Drůbež " + v + " a.s.", "Drůbež " + v});
                break;
            case 6:
                p.name = fit({std::string("Zahradnictví ") + s.male});
                break;
            default:
                p.name = fit({"Olejárna " + v + " a.s.", "Olejárna " + v});
                break;
            }
            if (rng.chance(0.4)) p.credit = 1000.0 * rng.between(300, 3000);
            if (rng.chance(0.05)) p.receivableAccount = "311.150";
            break;
        }
        case PartnerKind::PersonCustomer: {
            // Only one private customer in five is a VAT payer.
            const bool payer = rng.chance(0.2);
            czech(p, payer);
            person(p);
            break;
        }
        // person() always puts a space into the name. When the full name is too long, the surname
        // after that space is used instead.
        default: { // carrier
            czech(p, true);
            person(p);
            p.name = fit({"Autodoprava " + p.name, "Autodoprava " + p.name.substr(p.name.find(' ') + 1)});
            break;
        }
        }
        // One grower or farm company in twenty gets payable account 321.150.
        if ((p.kind == PartnerKind::Grower || p.kind == PartnerKind::FarmCompany) && rng.chance(0.05))
            p.payableAccount = "321.150";
        // The first grower, farm company and customer keep accounts of their own, so the switches
        // that read them (U311zADR, U321zADR) always have a partner to show on: the farm company
        // both buys services and sells grain.
        if (i < 3) {
            // These arrays override any accounts drawn above. Partner 0 (a grower) gets payable
            // 321.160, partner 1 (a farm company) gets both accounts, and partner 2 (a customer)
            // gets receivable 311.150; the empty strings clear the others.
            static const char* const receivable[] = {"", "311.160", "311.150"};
            static const char* const payable[] = {"321.160", "321.150", ""};
            p.receivableAccount = receivable[i];
            p.payableAccount = payable[i];
        }
        finish(std::move(p));
    }
}

// Gives every stocked article of every centre's stock list perCard lots. Farm lots are the
// company's own harvest; the others are bought, and a few of them are old or still waiting for
// their price.
void Company::buildLots()
{
    Random rng = stream(LotsSection);
    // Cards per article and centre so that an item finds a lot without every item getting its own.
    int cards = 0;
    // Counts the article and centre pairs that take stock cards. Centre 90 stocks nothing and adds
    // none.
    for (const Centre& c : centres)
        for (const Article& a : articles)
            if (stocked(a.kind) && std::find(c.stock.begin(), c.stock.end(), a.kind) != c.stock.end()) ++cards;
    // Expects about two and a half items per document. For 200 documents and, say, 30 cards, that
    // is 500 / (30 × 4) = 4 lots per card, kept between 2 and 400.
    const long long items = static_cast<long long>(m_options.documents) * 5 / 2;
    const long long perCardWanted = items / (static_cast<long long>(std::max(cards, 1)) * 4);
    const int perCard = static_cast<int>(std::clamp<long long>(perCardWanted, 2, 400));

    for (int c = 0; c < static_cast<int>(centres.size()); ++c) {
        const Centre& centre = centres[c];
        // Centre 60 has only own lots, prefixed 'V', costed at 80 to 90 % of the article's cost.
        const bool farm = centre.code == "60";
        for (int a = 0; a < static_cast<int>(articles.size()); ++a) {
            const Article& article = articles[a];
            if (!stocked(article.kind) || ownOnly(article.kind)) continue;
            if (std::find(centre.stock.begin(), centre.stock.end(), article.kind) == centre.stock.end()) continue;
            for (int j = 0; j < perCard; ++j) {
                Lot lot;
                lot.centre = c;
                lot.article = a;
                if (farm) {
                    // The company's own harvest.
                    lot.code = nextLotCode('V', c);
                    lot.own = true;
                    lot.nc = RoundTo(2, article.cost * rng.amount(0.8, 0.9, 3));
                } else {
                    // A card's first lot is never old; later ones are old 15 % of the time and
                    // take the 'O' prefix.
                    const bool old = j > 0 && rng.chance(0.15);
                    lot.code = nextLotCode(old ? 'O' : 'P', c);
                    const double spread = rng.amount(0.92, 1.08, 3);
                    lot.nc = RoundTo(2, article.cost * spread);
                    // Bought lots whose price is settled later: 9 characters and no price yet. The
                    // first grain lot of the main warehouse and the first agent of the seed plant
                    // are always such lots, so a delivery and a service can wait for their price.
                    const bool canWait =
                        article.kind == K::Grain || article.kind == K::Oilseed || article.kind == K::Agent;
                    const bool firstOfKind = j == 0 && ((centre.code == "10" && article.nomenkla == "PSOZ") ||
                                                        (centre.code == "40" && article.nomenkla == "VITAVAX"));
                    const bool waits = rng.chance(0.02);
                    // nc 0 marks a lot waiting for its price. Old lots never wait, and only grain,
                    // oilseed and agents can.
                    if (!old && canWait && (waits || firstOfKind)) lot.nc = 0;
                }
                // addLot returns an existing index when the code, lomeni and centre are already
                // present.
                const int index = addLot(lot);
                // About 8 % of lots get a split part. It keeps the code with lomeni 1 to 3, and
                // the new key makes it a separate card.
                const bool split = rng.chance(0.08);
                if (split) {
                    Lot part = lots[index];
                    part.lomeni = rng.between(1, 3);
                    addLot(part);
                }
            }
        }
    }
}

// An unknown code is an error in the generator itself, so it throws logic_error rather than
// returning -1.
int Company::centreIndex(std::string_view code) const
{
    for (std::size_t i = 0; i < centres.size(); ++i)
        if (centres[i].code == code) return static_cast<int>(i);
    throw std::logic_error("demo data: no centre " + std::string(code));
}

int Company::articleIndex(std::string_view nomenkla) const
{
    for (std::size_t i = 0; i < articles.size(); ++i)
        if (articles[i].nomenkla == nomenkla) return static_cast<int>(i);
    throw std::logic_error("demo data: no article " + std::string(nomenkla));
}

// Filled by finish() in buildPartners.
const std::vector<int>& Company::partnersOf(PartnerKind kind) const { return m_partnersByKind[static_cast<int>(kind)]; }

// rng.pick gets a list that is never empty, because each kind has fixed members or was forced
// among the first five drawn.
int Company::pickPartner(Random& rng, PartnerKind kind) const
{
    // Every kind has fixed members or one of the first drawn (buildPartners).
    return rng.pick(partnersOf(kind));
}

// Returns only bought lots. A pair with no pool gets a static empty vector, so the reference stays
// valid.
const std::vector<int>& Company::lotsOf(int centre, int article) const
{
    static const std::vector<int> none;
    auto it = m_pools.find({centre, article});
    return it == m_pools.end() ? none : it->second.bought;
}

// Pools are keyed by (centre, article) in an ordered map, so starting at (centre, 0) and stopping
// when the centre changes visits only this centre's pools. The result is -1 when no pool of the
// given kinds has a lot.
int Company::pickLot(Random& rng, int centre, std::initializer_list<ArticleKind> kinds, Origin origin) const
{
    const bool withOwn = origin == Origin::Any;
    std::vector<const Pool*> candidates;
    for (auto it = m_pools.lower_bound({centre, 0}); it != m_pools.end() && it->first.first == centre; ++it) {
        const ArticleKind kind = articles[it->first.second].kind;
        // Only Origin::Any admits own lots; any other origin looks at bought lots alone.
        const bool available = !it->second.bought.empty() || (withOwn && !it->second.own.empty());
        if (available && std::find(kinds.begin(), kinds.end(), kind) != kinds.end()) candidates.push_back(&it->second);
    }
    if (candidates.empty()) return -1;
    const Pool& pool = *rng.pick(candidates);
    const int size = static_cast<int>(pool.bought.size() + (withOwn ? pool.own.size() : 0));
    // One index covers bought lots first, then own ones. With 3 bought and 2 own, i = 4 gives
    // own[1].
    const int i = rng.below(size);
    const int bought = static_cast<int>(pool.bought.size());
    return i < bought ? pool.bought[i] : pool.own[i - bought];
}

// A card is keyed by code, lomeni and centre index, such as code/0/2. A duplicate returns the
// existing index and adds nothing.
int Company::addLot(Lot lot)
{
    const std::string key = lot.code + "/" + std::to_string(lot.lomeni) + "/" + std::to_string(lot.centre);
    if (auto it = m_cardIndex.find(key); it != m_cardIndex.end()) return it->second;
    const int index = static_cast<int>(lots.size());
    m_cardIndex.emplace(key, index);
    Pool& pool = m_pools[{lot.centre, lot.article}];
    (lot.own ? pool.own : pool.bought).push_back(index);
    lots.push_back(std::move(lot));
    return index;
}

// Copies the lot into another centre. If the copy is already a card there, addLot returns it
// instead of adding a new one.
int Company::cardIn(int lot, int centre)
{
    Lot copy = lots[lot];
    copy.centre = centre;
    return addLot(std::move(copy));
}

// ---- Look-up tables ---------------------------------------------------------------------------

void WriteLookups(Company& company)
{
    // All look-up tables are filled from the company built before. Rows that take an id draw it
    // from their writer's nextId.
    Writers& out = company.out();
    for (const Centre& c : company.centres)
        out.strtopc.add(RowValues().text(c.code).text(c.pc).text(c.structo).text(c.name));
    // Dealers 01 to 05 belong to a centre; dealer 06 has none, so its lines keep their own centre.
    const char* const dealerCentres[][2] = {{"01", "10"}, {"02", "20"}, {"03", "31"}, {"04", "42"}, {"05", "50"}};
    for (const auto& d : dealerCentres) out.dealertopc.add(RowValues().text(d[0]).text(d[1]));

    for (const Partner& p : company.partners) {
        out.adresar.add(RowValues()
                            .integer(out.adresar.nextId())
                            .text(p.ico)
                            .text(p.dic)
                            .text(p.name)
                            .text(p.town)
                            .text(p.street)
                            .text(p.psc)
                            .text(p.post)
                            .text(p.kodpar)
                            .text(p.dealer)
                            .text(p.bank)
                            .text(p.bankAccount)
                            .text(p.disposition)
                            .text(p.receivableAccount)
                            .text(p.payableAccount)
                            .number(p.credit));
        // Customers and private customers fall to the default group.
        const char* group = "TUZEMSKO";
        switch (p.kind) {
        case PartnerKind::Grower:
        case PartnerKind::FarmCompany:
            group = "PESTITEL";
            break;
        case PartnerKind::ExportEu:
            group = "EU";
            break;
        case PartnerKind::ExportThird:
            group = "ZAHRANICI";
            break;
        case PartnerKind::Supplier:
            group = "DODAVATEL";
            break;
        case PartnerKind::Carrier:
            group = "DOPRAVA";
            break;
        default:
            break;
        }
        out.adresarbor.add(RowValues().text(p.kodpar).text(group));
    }

    for (const Article& a : company.articles) {
        RowValues row;
        row.integer(out.cenik.nextId())
            .text(a.nomenkla)
            .text(a.name)
            .text(a.prace)
            .number(a.price)
            .integer(company.rateValue(a));
        // The six accounts are written in their fixed order: stock, revenue, cost, issued-work
        // stock, treatment revenue and service cost.
        for (const std::string& account : a.accounts) row.text(account);
        // "V" marks the articles built with uni set.
        row.text(a.uni ? "V" : "");
        out.cenik.add(row);
    }

    // Voucher types of every cash desk; sazba names the VAT rate the type's own VAT account is for.
    for (const Centre& c : company.centres) {
        if (!c.cashDesk) continue;
        // The third column is empty for PPD and SEU, "V" for VPD and "N" for VPN.
        const char* const types[][3] = {{"PPD", "Příjmový pokladní doklad", ""},
                                        {"VPD", "Výdajový pokladní doklad", "V"},
                                        {"VPN", "Výdaj - snížená sazba DPH", "N"},
                                        {"SEU", "Příjem za účtenky", ""}};
        for (const auto& t : types)
            out.pokl_typd.add(
                RowValues().integer(out.pokl_typd.nextId()).text(t[0]).text(c.code).text(t[1]).text(t[2]));
    }
}

// Writes one card for each lot, split parts and cards copied into other centres included. Own lots
// are marked "A", and a waiting lot is written with nc 0.
void WriteStockCards(Company& company)
{
    TableWriter& skarta = company.out().skarta;
    for (const Lot& lot : company.lots) {
        skarta.add(RowValues()
                       .integer(skarta.nextId())
                       .text(lot.code)
                       .integer(lot.lomeni)
                       .text(company.centres[lot.centre].code)
                       .text(company.articles[lot.article].nomenkla)
                       .text(lot.own ? "A" : "")
                       .number(lot.nc));
    }
}

} // namespace kex::demo
