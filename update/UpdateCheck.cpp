#include "update/UpdateCheck.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "platform/IniFile.h"

namespace kex {

namespace {

// Ours, not the suite's: a site that installs the program sets its own server in Tervan05.ini.
const char* kDefaultHost = "ftp.tervan05.example";
const char* kDefaultPassword = "000000abc";

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
    ~CurlGlobal() { curl_global_cleanup(); }
};

using Easy = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;

bool parsePort(const std::string& text, long& port)
{
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    port = std::stol(text);
    return port > 0 && port < 65536;
}

std::string escaped(CURL* curl, const std::string& segment)
{
    char* e = curl_easy_escape(curl, segment.c_str(), static_cast<int>(segment.size()));
    std::string out = e ? e : "";
    curl_free(e);
    return out;
}

std::string urlOf(CURL* curl, const UpdateRequest& r, long port, const std::string& file)
{
    std::string url = "ftp://" + r.server.host + ":" + std::to_string(port) + "/";
    std::stringstream dirs(r.hostDirectory);
    for (std::string segment; std::getline(dirs, segment, '/');)
        if (!segment.empty()) url += escaped(curl, segment) + "/";
    return url + escaped(curl, file);
}

int askCancelled(void* request, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* r = static_cast<const UpdateRequest*>(request);
    return r->cancelled && r->cancelled() ? 1 : 0;
}

size_t writeTo(char* data, size_t size, size_t count, void* stream)
{
    auto* out = static_cast<std::ofstream*>(stream);
    out->write(data, static_cast<std::streamsize>(size * count));
    return *out ? size * count : 0;
}

// Downloads one file of the host directory under a temporary name and renames it into place
// only when the whole file arrived, so a broken transfer never leaves a truncated file under the
// real name. Returns an empty text on success, the reason otherwise.
std::string download(CURL* curl, const UpdateRequest& r, long port, const std::string& name)
{
    const std::filesystem::path target = r.localDir / name;
    const std::filesystem::path part = r.localDir / (name + ".part");
    std::string error;
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!out) return "Soubor " + part.string() + " nelze zapsat.";
        char message[CURL_ERROR_SIZE] = "";
        const std::string url = urlOf(curl, r, port, name);
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeTo);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
        CURLcode code = curl_easy_perform(curl);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
        out.close();
        if (code != CURLE_OK)
            error = name + ": " + (*message ? message : curl_easy_strerror(code));
        else if (!out)
            error = "Soubor " + part.string() + " nelze zapsat.";
    }
    std::error_code ec;
    if (error.empty()) std::filesystem::rename(part, target, ec);
    if (error.empty() && ec) error = "Soubor " + target.string() + " nelze zapsat: " + ec.message();
    if (!error.empty()) std::filesystem::remove(part, ec);
    return error;
}

// Lines as a text list reads them: CR LF, a lone LF and a lone CR all end a line.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.push_back(line);
            line.clear();
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += text[i];
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// The second line's third tab-separated field, cut to "yyyy-mm-dd hh:nn:ss"; empty when the file
// is shorter.
std::string remoteStampOf(const std::filesystem::path& versionFile)
{
    std::ifstream in(versionFile, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> lines = linesOf(text.str());
    if (lines.size() < 2) return {};
    std::vector<std::string> fields;
    std::stringstream line(lines[1]);
    for (std::string field; std::getline(line, field, '\t');) fields.push_back(field);
    if (fields.size() < 3) return {};
    return fields[2].substr(0, 19);
}

std::string localStampOf(const std::filesystem::path& programFile)
{
    struct stat st {};
    if (programFile.empty() || stat(programFile.c_str(), &st) != 0) return {};
    std::tm t{};
    localtime_r(&st.st_mtime, &t);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

std::string digitsOf(std::string stamp)
{
    std::erase_if(stamp, [](char c) { return c == ' ' || c == '-' || c == ':'; });
    return stamp;
}

} // namespace

UpdateServer ReadUpdateServer(const std::string& iniPath)
{
    UpdateServer s;
    IniFile ini;
    ini.load(iniPath);
    const char* section = "LogON";
    s.host = ini.value(section, "FTP", kDefaultHost);
    s.user = ini.value(section, "FTPuser", s.user);
    s.password = ini.value(section, "FTPpassword", kDefaultPassword);
    s.port = ini.value(section, "FTPport", s.port);
    s.passive = ini.value(section, "FTPpassive", "True") != "False";
    return s;
}

std::string VersionLogText(const std::string& localStamp, const std::string& remoteStamp)
{
    return "Verze programu: " + localStamp + "\nVerze internet: " + remoteStamp + "\n";
}

UpdateResult CheckNewVersion(const UpdateRequest& request)
{
    static CurlGlobal global;
    UpdateResult result;
    auto fail = [&](std::string why) {
        result.result = 'E';
        result.error = std::move(why);
        return result;
    };
    long port = 0;
    if (!parsePort(request.server.port, port)) return fail("FTPport „" + request.server.port + "“ není číslo portu.");
    Easy easy(curl_easy_init(), curl_easy_cleanup);
    if (!easy) return fail("FTP nelze spustit.");
    CURL* curl = easy.get();
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERNAME, request.server.user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request.server.password.c_str());
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L); // TYPE I
    // Active mode lets the system choose the address of the data connection: no address is forced.
    if (!request.server.passive) curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, request.connectTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, request.responseTimeoutSeconds);
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, request.responseTimeoutSeconds * 1000);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, request.responseTimeoutSeconds);
    if (request.cancelled) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, askCancelled);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &request);
    }

    auto failOrCancel = [&](std::string why) {
        result.cancelled = request.cancelled && request.cancelled();
        return fail(std::move(why));
    };
    if (std::string e = download(curl, request, port, request.versionFileName); !e.empty()) return failOrCancel(e);
    result.remoteStamp = remoteStampOf(request.localDir / request.versionFileName);
    result.localStamp = localStampOf(request.programFile);
    {
        std::ofstream log(request.localDir / "verze.log", std::ios::binary | std::ios::trunc);
        log << VersionLogText(result.localStamp, result.remoteStamp);
    }
    if (digitsOf(result.remoteStamp) > digitsOf(result.localStamp)) {
        result.result = 'A';
        if (std::string e = download(curl, request, port, request.installerName); !e.empty()) return failOrCancel(e);
        result.installer = request.localDir / request.installerName;
        using std::filesystem::perms;
        std::error_code ec;
        std::filesystem::permissions(result.installer, perms::owner_exec | perms::group_exec | perms::others_exec,
                                     std::filesystem::perm_options::add, ec);
    }
    return result;
}

const char* UpdateMessage(char result)
{
    switch (result) {
    case 'A': return "Nyní bude aktualizován program Zaúčtování.\nNutný restart programu!";
    case 'E': return "Chyba připojení.";
    default: return "Není nová verze.";
    }
}

} // namespace kex
