#include "app/TVXAppManagerImp.h"
#include "services/SingleInstance.h"

#include <TAVRO/APP/ITVXAppManager.h>

namespace TAVRO::APP {

ITVXAppManager* GetAppManager() {
    if (!SingleInstance<CTVXAppManagerImp>::Exists() &&
        CTVXAppManagerImp::UnderConstruction() != nullptr) {
        return CTVXAppManagerImp::UnderConstruction();
    }
    return SingleInstance<CTVXAppManagerImp>::Get();
}

} // namespace TAVRO::APP
