#include "project/ProjectItemLoan.h"

#include "project/ProjectImp.h"
#include "services/SingleInstance.h"

namespace TAVRO::APP::System {

bool LendProjectItem(const GUID& id, const std::function<bool(ExtensionItem&)>& use, bool& answer) {
    CProjectSingleImp* project = SingleInstance<CProjectImp>::Get()->CurrentProject();
    if (project == nullptr) {
        return false;
    }
    struct Loan {
        CProjectSingleImp& project;
        CProjectSingleImp::ItemMap::node_type item;
        ~Loan() { project.ReturnItem(std::move(item)); }
    } loan{*project, project->TakeItem(id)};
    if (loan.item.empty()) {
        return false;
    }
    answer = use(loan.item.mapped());
    return true;
}

} // namespace TAVRO::APP::System
