// Feed mixtures: the feed mill's mixings, posted as the mixtures are on accounts of their own.
#include "rules/production/Conversions.h"
#include "rules/production/ProductionRules.h"

namespace kex {

void KexKrmSmesi(RuleContext& ctx)
{
    static const ConversionKind feedMixtures{"krsmesi",
                                             "smes",
                                             "1",
                                             "KS_vyrobky",
                                             "KS",
                                             "analucet1",
                                             &Settings::A395krmsmesi,
                                             &Settings::A501krmsmesi,
                                             &Settings::UctovatNakladyKrmsmesi,
                                             &SessionState::PostedIdsKS,
                                             false};
    PostConversions(ctx, feedMixtures);
}

} // namespace kex
