#pragma once
// Posting rules of intra-company transfers, the cash desk, mixtures, feed mixtures, calculations
// and transport invoices.

namespace kex {

struct RuleContext;

// Posts the selected transfer documents of the Vnitropodnik tab, each number and direction a
// document: the item's stock against the internal settlement account and, with the suite's
// VP_123_132, an issued own product moved over to goods.
void KexVP(RuleContext& ctx);

// Posts the selected cash-desk vouchers: base, VAT and rounding of each item against its cash
// account, or, with sou311321, the cash side summed per voucher.
void KexPokla(RuleContext& ctx);

// Post the selected mixtures (Směsi) and feed mixtures (Krmné směsi): the product and its
// components on the internal settlement account against stock, optionally the components as costs.
void KexSmesi(RuleContext& ctx);
void KexKrmSmesi(RuleContext& ctx);

// Posts the selected production calculations (Kalkulace) in the manner of the mixtures.
void KexPv9(RuleContext& ctx);

// Posts the selected carriers' transport invoices: each invoice's total split over its weighed
// transport orders. An invoice without a weighed order writes nothing, stays on the list and is
// named in a warning.
void KexDopra(RuleContext& ctx);

} // namespace kex
