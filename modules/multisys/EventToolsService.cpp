/*
 * Keeps one table from names to opaque pointers and answers queries out of it. Setting a name
 * again replaces its pointer, and a query hands the stored pointer back as an integer. The table
 * never frees what its pointers refer to, so whoever registers an answer keeps ownership of it.
 */
#include "modules/multisys/EventToolsService.h"

namespace TAVRO::MultiSys {

CEventToolsService& CEventToolsService::Instance() {
    // Never destroyed: a library may still hold the pointer while the process ends.
    static CEventToolsService* service = new CEventToolsService();
    return *service;
}

bool CEventToolsService::SetNamedAnswer(const std::string& name, void* answer) {
    if (name.empty()) {
        return false;
    }
    try {
        answers_[name] = answer;
    } catch (...) {
        return false; // no memory for the entry
    }
    return true;
}

bool CEventToolsService::RemoveNamedAnswer(const std::string& name) {
    return answers_.erase(name) != 0;
}

void CEventToolsService::ClearNamedAnswers() {
    answers_.clear();
}

bool CEventToolsService::QueryByName(APP::System::IMessage* /*bus*/, const std::string& name,
                                     APP::EventQueryAnswer* answer) {
    if (answer == nullptr) {
        return false;
    }
    const auto found = answers_.find(name);
    if (found == answers_.end()) {
        return false;
    }
    // Only this word is written; a failed query leaves the answer untouched. A name stored with a
    // null pointer still counts as found.
    answer->words[3] = reinterpret_cast<std::uintptr_t>(found->second);
    return true;
}

} // namespace TAVRO::MultiSys
