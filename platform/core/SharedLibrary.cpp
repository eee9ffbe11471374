#include "platform/core/SharedLibrary.h"

#include <dlfcn.h>

#include <utility>

CSharedLibrary::CSharedLibrary(std::string fileName) : m_fileName(std::move(fileName)) {}

bool CSharedLibrary::Load()
{
    std::call_once(m_once, [this] {
        // Symbols are bound as they are first called: of these libraries we call a few functions,
        // and binding all of them and of the libraries they bring took longer than opening them.
        m_handle = ::dlopen(m_fileName.c_str(), RTLD_LAZY | RTLD_LOCAL);
        if (!m_handle) {
            const char* why = ::dlerror();
            m_problem = why && *why ? why : m_fileName + ": cannot be opened";
        }
    });
    return m_handle != nullptr;
}

void* CSharedLibrary::Symbol(const char* name)
{
    return Load() ? ::dlsym(m_handle, name) : nullptr;
}

std::string CSharedLibrary::Problem()
{
    // m_problem is written inside Load()'s call_once: asking through Load() orders this read
    // after that write on every thread.
    Load();
    return m_problem;
}

std::string CSharedLibrary::Explain(const std::string& failure)
{
    const std::string why = Problem();
    return why.empty() ? failure : failure + " (" + why + ")";
}
