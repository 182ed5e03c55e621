// Mixtures: components from stock make a new lot of an own product.
#include "rules/production/Conversions.h"
#include "rules/production/ProductionRules.h"

namespace kex {

void KexSmesi(RuleContext& ctx)
{
    // Built on the first call and kept after. It shares its smes and "1" fields and its analucet1
    // field with the feed mixtures' kind. It differs only in the SM names, the smesi settings and
    // PostedIdsSM.
    static const ConversionKind mixtures{"smesi",
                                         "smes",
                                         "1",
                                         "SM_vyrobky",
                                         "SM",
                                         "analucet1",
                                         &Settings::A395smesi,
                                         &Settings::A501smesi,
                                         &Settings::UctovatNakladySmesi,
                                         &SessionState::PostedIdsSM,
                                         false};
    // All reading and writing of the mixtures happens in PostConversions.
    PostConversions(ctx, mixtures);
}

} // namespace kex
