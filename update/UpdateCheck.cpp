#include "update/UpdateCheck.h"

#include <curl/curl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/IniFile.h"

namespace kex {

namespace {

// Ours, not the suite's: a site that installs the program sets its own server in Tervan05.ini.
const char* kDefaultHost = "ftp.tervan05.example";
const char* kDefaultPassword = "000000abc";

// The version file is read up to this size.
constexpr std::size_t kVersionFileLimit = 16 * 1024;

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

// libcurl's messages tell how long it tried ("… port 21 after 3 ms: …"); the reason is the rest.
std::string withoutTiming(std::string text)
{
    const std::size_t at = text.find(" after ");
    const std::size_t ms = at == std::string::npos ? at : text.find(" ms", at);
    if (ms != std::string::npos && text.find_first_not_of("0123456789", at + 7) == ms) text.erase(at, ms + 3 - at);
    return text;
}

// One download: the file it goes into, and what the server said about its size.
struct Download {
    AtomicFile* file = nullptr;
    std::size_t limit = 0; // 0: none
    std::size_t received = 0;
    bool tooLarge = false;
    std::string writeError;
};

size_t writeTo(char* data, size_t size, size_t count, void* context)
{
    auto* d = static_cast<Download*>(context);
    const std::size_t n = size * count;
    if (d->limit && d->received + n > d->limit) {
        d->tooLarge = true;
        return 0; // ends the transfer
    }
    try {
        d->file->write(std::string_view(data, n));
    } catch (const FileError& e) {
        d->writeError = e.reason();
        return 0;
    }
    d->received += n;
    return n;
}

struct DownloadRules {
    std::size_t limit = 0;        // larger files are refused (0: no limit)
    bool sizeMustBeKnown = false; // the server must say the size, and the transfer must reach it
};

// Downloads one file of the host directory under a temporary name (AtomicFile) and gives it its
// own name only when the whole file arrived, so a broken transfer never leaves a cut file under
// the real name and the old file stays. `deadline` ends the whole check, a server trickling a
// byte a second included. Returns an empty text on success, the reason otherwise.
std::string download(CURL* curl, const UpdateRequest& r, long port, const std::string& name,
                     std::chrono::steady_clock::time_point deadline, const DownloadRules& rules, bool executable)
{
    const std::filesystem::path target = r.localDir / name;
    auto cannotWrite = [&](const std::string& reason) {
        return "Soubor " + target.string() + " nelze zapsat: " + reason + ".";
    };
    const std::string overTime =
        name + ": kontrola nové verze překročila " + std::to_string(r.wholeCheckSeconds) + " s.";
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return overTime;
    std::optional<AtomicFile> file;
    try {
        file.emplace(target);
    } catch (const FileError& e) {
        return cannotWrite(e.reason());
    }
    Download d{&*file, rules.limit};
    char message[CURL_ERROR_SIZE] = "";
    const std::string url = urlOf(curl, r, port, name);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeTo);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &d);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count()));
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(rules.limit));
    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    curl_off_t announced = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);

    const std::string limitText = std::to_string(rules.limit) + " bajtů";
    if (d.tooLarge || code == CURLE_FILESIZE_EXCEEDED) return name + " na serveru je větší než " + limitText + ".";
    if (!d.writeError.empty()) return cannotWrite(d.writeError);
    // The transfer's own limit is what was left of the whole check (libcurl may stop a moment early).
    if (code == CURLE_OPERATION_TIMEDOUT
        && std::chrono::steady_clock::now() + std::chrono::milliseconds(100) >= deadline)
        return overTime;
    if (code != CURLE_OK) return name + ": " + withoutTiming(*message ? message : curl_easy_strerror(code));
    if (rules.sizeMustBeKnown && announced < 0)
        return name + ": server neuvedl velikost souboru, úplnost staženého souboru nelze ověřit.";
    if (announced >= 0 && static_cast<curl_off_t>(d.received) != announced)
        return name + ": přeneseno " + std::to_string(d.received) + " z " + std::to_string(announced) + " bajtů.";
    try {
        if (executable) {
            struct stat st {};
            if (fstat(file->descriptor(), &st) == 0)
                file->setPermissions((st.st_mode & 07777) | ((st.st_mode & 0444) >> 2)); // x wherever r
        }
        file->commit();
    } catch (const FileError& e) {
        return cannotWrite(e.reason());
    }
    return {};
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
    std::string text;
    try {
        text = ReadRegularFile(versionFile, kVersionFileLimit);
    } catch (const FileError&) {
        return {};
    }
    std::vector<std::string> lines = linesOf(text);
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(request.wholeCheckSeconds);

    // Only two lines of the version file matter: a file far larger is no version file.
    if (std::string e =
            download(curl, request, port, request.versionFileName, deadline, {kVersionFileLimit, false}, false);
        !e.empty())
        return failOrCancel(e);
    result.remoteStamp = remoteStampOf(request.localDir / request.versionFileName);
    result.localStamp = localStampOf(request.programFile);
    try {
        AtomicFile log(request.localDir / "verze.log");
        log.write(VersionLogText(result.localStamp, result.remoteStamp));
        log.commit();
    } catch (const FileError&) {
        // verze.log is a note for whoever looks later; the check itself is not hurt without it.
    }
    if (digitsOf(result.remoteStamp) > digitsOf(result.localStamp)) {
        result.result = 'A';
        // The installer is started by name: a cut one must never get that name.
        if (std::string e = download(curl, request, port, request.installerName, deadline, {0, true}, true); !e.empty())
            return failOrCancel(e);
        result.installer = request.localDir / request.installerName;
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
