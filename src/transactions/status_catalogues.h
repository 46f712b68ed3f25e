// The field catalogues of the claim status (277) and eligibility (271)
// exports: the fields the export dialog offers, the default field list, the
// columns of their dBASE and ODBC tables. Every row is width 35, level "H",
// kind "C"; names and descriptions stand as they were published
// (DATERECEIVEIVED, PATNAMEUFIX, "Subscriber Name Sufix"), since maps name them.
#ifndef ARDENTIX_TRANSACTIONS_STATUS_CATALOGUES_H_
#define ARDENTIX_TRANSACTIONS_STATUS_CATALOGUES_H_

#include "export/catalogue.h"

namespace ardentix::transactions {

// 33 rows, kind "277 " (the qvmap.log line "Maptype = 277 ").
const FieldCatalogue& StatusCatalogue();
// 3 rows, kind "271".
const FieldCatalogue& EligibilityCatalogue();

}  // namespace ardentix::transactions

#endif  // ARDENTIX_TRANSACTIONS_STATUS_CATALOGUES_H_
