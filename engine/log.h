#pragma once
// Plain-text diagnostic lines, no levels. Lines go to standard error, or, once a log file is
// open, to the file and to the terminal only when asked (--verbose); a test can capture them.
// A warning the player should read (a damaged store set aside) reaches the terminal always.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    // Writes one line (a newline is added).
    static void Line(std::string_view text);
    // A line that also reaches the terminal while plain lines go only to the file.
    static void Warning(std::string_view text);

    // From now on lines also go to `path` (its folder is made). The files of earlier runs are
    // kept beside it as path.1 (the last run) up to path.(keep-1); older ones go. A file stops
    // growing at about half a megabyte. False, with nothing changed, when it cannot be written.
    static bool OpenFile(const std::string& path, int keep = 5);
    static void CloseFile();
    // Whether plain lines reach standard error while a file is open (default: no).
    static void SetVerbose(bool verbose);

    // While a capture is alive, lines are also kept in it; captures nest, the innermost sees all.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        const std::vector<std::string>& Lines() const { return lines_; }
        bool Contains(std::string_view text) const;
        int Count(std::string_view text) const;
        void Clear() { lines_.clear(); }

    private:
        friend class Log;
        std::vector<std::string> lines_;
        Capture* outer_ = nullptr;
    };

    // Silences standard error (tests keep their output readable); captures still receive lines.
    static void SetQuiet(bool quiet);

private:
    static void Write(std::string_view text, bool warning);
};

}  // namespace engine
