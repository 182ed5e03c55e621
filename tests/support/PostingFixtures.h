#pragma once
// Committed postings for the printout tests: journal lines, open-item records and headers of
// postings over two centres (10 and 20).
//   1  04/2006  D00001  seven lines of both centres, two records   uncancelled
//   2  04/2006  D00002  one line of centre 10                      cancelled
//   3  4/2006   D00003  two lines of centre 20                     uncancelled (the period stored without its zero)
//   4  05/2006  D00004  two lines of centre 10                     uncancelled
#include "db/Connection.h"

namespace kex::test {

void AddCommittedPostings(db::Connection& c);

} // namespace kex::test
