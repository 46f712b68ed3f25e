// The 835 field catalogue: rows 1 to 73 of claim values, one group of 39
// rows per service line (nn = 01..09 in the short variant of the dialogs,
// 01..99 in the long one of unattended and dBASE exports), and four closing
// rows. PAYERCLAIMCODE stands twice (row 8 and a closing row); a lookup by
// name finds row 8. CLMADJQTY4 is the one row without a kind mark.
#ifndef ARDENTIX_REMIT_REMIT_CATALOGUE_H_
#define ARDENTIX_REMIT_REMIT_CATALOGUE_H_

#include "export/catalogue.h"
#include "export/engine.h"

namespace ardentix::remit {

// 428 rows (short) or 3938 rows (long); the kind written to qvmap.log is "835".
const FieldCatalogue& RemitCatalogue(CatalogueVariant variant);

}  // namespace ardentix::remit

#endif  // ARDENTIX_REMIT_REMIT_CATALOGUE_H_
