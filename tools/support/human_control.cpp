// Finding the human recordings and their transcriptions in the recogniser's test data.
#include "tools/support/human_control.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Where the Debian package puts the test data.
constexpr const char* kTestDataFolder = "/usr/share/pocketsphinx/test/data";
constexpr const char* kTranscriptionSuffix = "transcription";

}  // namespace

std::string HumanControlFolder() { return kTestDataFolder; }

// A line is kept only when it gives a name, at least one spoken word and an existing WAV file;
// other lines are dropped silently.
std::vector<HumanRecording> ReadTranscription(const std::string& text, const std::string& folder) {
    std::vector<HumanRecording> recordings;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The last parentheses are taken, so earlier ones stay in the sentence: "<s> go (now) </s>
        // (a1)" gives the name a1.
        const size_t open = line.rfind('(');
        const size_t close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos || close < open) continue;
        const std::string name = line.substr(open + 1, close - open - 1);
        std::string said;
        std::istringstream words(line.substr(0, open));
        for (std::string w; words >> w;)
            if (w != "<s>" && w != "</s>") said += (said.empty() ? "" : " ") + w;
        const std::string wav = folder + "/" + name + ".wav";
        // Refusing a slash in the name keeps the recording directly inside `folder`.
        if (name.empty() || said.empty() || name.find('/') != std::string::npos ||
            !std::filesystem::is_regular_file(wav))
            continue;
        recordings.push_back({wav, said});
    }
    return recordings;
}

std::vector<HumanRecording> HumanRecordings(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    // Passing `error` to the iterator makes a folder that cannot be opened end the loop before its
    // first round, so the result is empty instead of an exception.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (it->is_regular_file() && name.ends_with(kTranscriptionSuffix)) files.push_back(it->path());
    }
    // Directory iteration has no defined order, so sorting keeps the recordings in the same order
    // from run to run.
    std::sort(files.begin(), files.end());
    std::vector<HumanRecording> all;
    for (const auto& file : files) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        // The WAV files are looked for beside their own transcription file, not in the top folder.
        const auto some = ReadTranscription(text.str(), file.parent_path().string());
        all.insert(all.end(), some.begin(), some.end());
    }
    return all;
}
