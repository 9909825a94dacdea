#pragma once

#include <TAVRO/APP/IEventTools.h>

#include <map>
#include <string>

namespace TAVRO::MultiSys {

// The module's one event-tools service object: a registry of named answers (IEventTools).
class CEventToolsService final : public APP::IEventTools {
public:
    // The single object, made on first use; it lives as long as the module.
    static CEventToolsService& Instance();

    bool SetNamedAnswer(const std::string& name, void* answer) override;
    bool RemoveNamedAnswer(const std::string& name) override;
    void ClearNamedAnswers() override;
    bool QueryByName(APP::System::IMessage* bus, const std::string& name,
                     APP::EventQueryAnswer* answer) override;

private:
    CEventToolsService() = default;
    ~CEventToolsService() override = default;

    std::map<std::string, void*> answers_;
};

} // namespace TAVRO::MultiSys
