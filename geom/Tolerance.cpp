#include "geom/Tolerance.h"

namespace TAVRO::Geom {

Tol Context::gTol;

} // namespace TAVRO::Geom
