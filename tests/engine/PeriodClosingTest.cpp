/*
 * Checks how a stored closed-period value is parsed: six digits with a month from 01 to 12 give a
 * "MM/YYYY" label, and any other text is marked invalid and its label shows the text as stored.
 */
#include <gtest/gtest.h>

#include "engine/PeriodClosing.h"

using namespace kex;

TEST(PeriodClosing, StoredValueThatIsNoMonthIsShownAsStored)
{
    const struct {
        const char* stored;
        bool valid;
        const char* label;
        // The lowest year offered for closing: "200603" lowers it to 2006, while "201001" leaves
        // it at the 2007 that every other case expects, invalid ones included.
        int lowestYear;
    } cases[] = {
        {"200712", true, "12/2007", 2007},
        {"200603", true, "03/2006", 2006}, // an earlier year widens the range
        {"201001", true, "01/2010", 2007},
        {"200713", false, "200713", 2007},
        {"200700", false, "200700", 2007},
        {"2007", false, "2007", 2007},
        {"20071a", false, "20071a", 2007},
        {"", false, "", 2007},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        const ClosedPeriod p = ParseClosedPeriod(c.stored);
        EXPECT_EQ(p.valid, c.valid);
        EXPECT_EQ(p.label(), c.label);
        EXPECT_EQ(ClosingYears(p).lowest, c.lowestYear);
        EXPECT_EQ(ClosingYears(p).highest, 2099);
    }
}
