/*
 * Holds one TabInfo per Tab in a table built on first use, read by InfoOf by position and by
 * TabByCode by code. InfoOf indexes the table by the enum's underlying value, so the rows must
 * stay in the enum's declared order, PV through KS. Reordering either one would silently hand back
 * another tab's captions, files and rule.
 */
#include "engine/Tabs.h"

#include <strings.h>

#include "rules/production/ProductionRules.h"
#include "rules/purchases/PurchaseRules.h"
#include "rules/sales/SalesRules.h"

namespace kex {

const std::vector<TabInfo>& AllTabs()
{
    // A function-local static, initialised once on the first call; KS has an empty layout file,
    // which marks it as having none.
    static const std::vector<TabInfo> tabs = {
        {Tab::PV, "PV", "   PV   ", "pv.dbf", "Zúčtovat PV", "Zaúčtovat PV ?", "Zpět PV", "kexpv.slo", "cislodokla",
         KexPV},
        {Tab::VN, "VN", "   VN   ", "vn.dbf", "Zúčtovat VN", "Zaúčtovat VN ?", "Zpět VN", "kexvn.slo", "cislodokla",
         KexVN},
        {Tab::VNnc, "VNnc", "   VN nc   ", "vnnc.dbf", "Zúčtovat VN", "Zaúčtovat VN nc ?", "Zpět VNnc", "kexvnnc.slo",
         "cislodokla", KexVNnc},
        {Tab::VP, "VP", "  Vnitropodnik  ", "vp.dbf", "Zúčtovat VP", "Zaúčtovat Vnitropodnik ?", "Zpět VP", "kexvp.slo",
         "cislodokla", KexVP},
        {Tab::VU, "VU", "   VU   ", "vu.dbf", "Zúčtovat VU", "Zaúčtovat VU ?", "Zpět VU", "kexvu.slo", "cislodokla",
         KexVU},
        {Tab::VUnc, "VUnc", "   VU nc   ", "vunc.dbf", "Zúčtovat VU", "Zaúčtovat VU nc ?", "Zpět VUnc", "kexvunc.slo",
         "cislodokla", KexVUnc},
        {Tab::KA, "KA", "  Kalkulace  ", "pv9.dbf", "Zúčtovat KA", "Zaúčtovat Kalkulace ?", "Zpět KA", "kexka.slo",
         "cislodokla", KexPv9},
        {Tab::SM, "SM", "   Směsi   ", "smesi.dbf", "Zúčtovat sm", "Zaúčtovat Směsi ?", "Zpět směsi", "kexsm.slo",
         "cislodokla", KexSmesi},
        {Tab::PO, "PO", " Pokladna ", "po.dbf", "Zúčtovat po", "Zaúčtovat Pokladnu ?", "Zpět pokla.", "kexpo.slo",
         "pokdoklad", KexPokla},
        {Tab::DP, "DP", " Doprava ", "dp.dbf", "Zúčtovat do", "Zaúčtovat Dopravu ?", "Zpět dopra.", "kexdp.slo",
         "faktura", KexDopra},
        {Tab::KS, "KS", " Krmné směsi ", "krsmesi.dbf", "Zúčtovat ks", "Zaúčtovat Krmné směsi ?", "Zpět směsi", "",
         "cislodokla", KexKrmSmesi},
    };
    return tabs;
}

// at() throws std::out_of_range for a value beyond the eleven rows rather than reading past them.
const TabInfo& InfoOf(Tab tab) { return AllTabs().at(static_cast<std::size_t>(tab)); }

std::optional<Tab> TabByCode(std::string_view code)
{
    // Comparing lengths first makes the case-blind match whole-code only: "vn" finds VN, never
    // VNnc.
    for (const auto& t : AllTabs())
        if (std::string_view(t.code).size() == code.size() && strncasecmp(t.code, code.data(), code.size()) == 0)
            return t.tab;
    // Also reached for an empty code, since no tab code is empty.
    return std::nullopt;
}

} // namespace kex
