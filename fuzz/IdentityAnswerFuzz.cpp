// What answers on the local server's port, as the desktop program reads it to tell its own
// server from another program: any bytes may come back from a port another program holds.
//
// Only an HTTP 200 answer whose body names exactly this installation folder is taken for ours.

#include <filesystem>
#include <string>

#include "app/LocalServerProcess.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view answer(reinterpret_cast<const char*>(data), size);
    // A folder with a fixed name, so that saved inputs name it; given with a trailing "/", as the
    // program holds its folders.
    static const CString install("/tmp/");
    static const std::string canonical = std::filesystem::canonical("/tmp").string();

    const LocalServerProbe probe = ReadIdentityAnswer(answer, install);
    if (probe.answer == LocalServerAnswer::Ours) {
        const std::string body = "\r\n\r\ntradewyn-server\n" + canonical + "\n";
        if (answer.substr(0, 13) != "HTTP/1.1 200 " || answer.find(body) == std::string_view::npos) __builtin_trap();
    }
    if (probe.answer == LocalServerAnswer::Nobody) __builtin_trap();
    return 0;
}
