// Our own drawing of the CMS-1500 form: box outlines, box numbers and
// captions on the form's grid (form lines 1 to 62 of one sixth of an inch,
// columns of a tenth of an inch), kept as data and drawn as vectors, so a
// form printed on blank paper is a complete claim form. A position (line,
// column) is the top-left corner of that grid cell; fractions allowed.
// The revisions share the body; their footers and box 21 differ.
#ifndef ARDENTIX_PRINTING_CMS1500_ARTWORK_H_
#define ARDENTIX_PRINTING_CMS1500_ARTWORK_H_

#include <string_view>
#include <vector>

#include "printing/form_control.h"

namespace ardentix::printing {

struct ArtRule {
  double line1, column1, line2, column2;
  double width = 0.5;  // points
};
struct ArtCaption {
  double line, column;
  std::string_view text;
  double points = 5.5;  // Helvetica
  bool bold = false;
};
struct Artwork {
  std::vector<ArtRule> rules;
  std::vector<ArtCaption> captions;
};

// Built once per revision.
const Artwork& FormArtwork(FormRevision revision);

}  // namespace ardentix::printing

#endif  // ARDENTIX_PRINTING_CMS1500_ARTWORK_H_
