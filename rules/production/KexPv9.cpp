// Production calculations: raw material, agents and work consumed (pohyb other than "9") make the
// product row (pohyb "9").
#include "rules/production/Conversions.h"
#include "rules/production/ProductionRules.h"

namespace kex {

void KexPv9(RuleContext& ctx)
{
    static const ConversionKind calculations{"pv9",
                                             "pohyb",
                                             "9",
                                             "KA_vyrobky",
                                             "KA",
                                             "analucet1_1",
                                             &Settings::A395ka,
                                             &Settings::A501ka,
                                             &Settings::UctovatNakladyKA,
                                             &SessionState::PostedIdsKA,
                                             true};
    PostConversions(ctx, calculations);
}

} // namespace kex
