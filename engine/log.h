#pragma once
// Plain-text diagnostic lines, no levels. Lines go to standard error; a test can capture them.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Log {
public:
    // Writes one line (a newline is added).
    static void Line(std::string_view text);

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
};

}  // namespace engine
