#include "training/LeastSquares.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "eval/StageWeight.h"
#include "platform/FileAccess.h"
#include "platform/FileReplacement.h"
#include "platform/MessageBox.h"

namespace {

constexpr int kLineBytes = 2048;            // a read of up to 2,047 bytes counts as one line
constexpr int kTokenLooked = 81;            // characters of a token that are looked at
constexpr long long kMaxValues = 1LL << 26; // values one fit may hold: 512 MiB of doubles
constexpr double kLargest = 9.7e36;         // the largest absolute value accepted
constexpr double kDependent =
    1e-12; // remainder / sum of squares below which a column is passed over

bool IsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// The next run of non-blank characters: its first 81 characters go into
// token, the rest of it is passed over. Answers false at the end of the file.
bool NextToken(FILE* file, char* token, int& length) {
    int c = std::fgetc(file);
    while (c != EOF && IsBlank(c))
        c = std::fgetc(file);
    if (c == EOF)
        return false;
    length = 0;
    while (c != EOF && !IsBlank(c)) {
        if (length < kTokenLooked)
            token[length] = static_cast<char>(c);
        length++;
        c = std::fgetc(file);
    }
    token[length < kTokenLooked ? length : kTokenLooked] = '\0';
    return true;
}

std::string ToCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

} // namespace

int CLeastSquares::CountNumbers(const char* line) {
    static const char kNumberChars[] = "0123456789-.";
    int count = 0;
    bool inRun = false;
    for (const char* p = line; *p != '\0'; p++) {
        const bool number = std::strchr(kNumberChars, *p) != nullptr;
        if (number && !inRun)
            count++;
        inRun = number;
    }
    return count;
}

int CLeastSquares::ReadToken(const char* token, double& value) {
    if (token[0] == '\0' || std::strchr("0123456789+-.", token[0]) == nullptr)
        return 0;
    if (std::strcmp(token, ".") == 0)
        return -1;
    const size_t length = std::strlen(token);
    if (length >= static_cast<size_t>(kTokenLooked))
        return -2;
    // A decimal number only: no hexadecimal forms, no "inf" or "nan".
    for (size_t i = 0; i < length; i++) {
        if (std::strchr("0123456789+-.eE", token[i]) == nullptr)
            return -2;
    }
    errno = 0;
    char* end = nullptr;
    const double v = std::strtod(token, &end);
    if (end == token || *end != '\0' || errno == ERANGE || std::fabs(v) > kLargest)
        return -2;
    value = v;
    return 1;
}

int CLeastSquares::ReadColumns(FILE* file, std::vector<std::vector<double>>& columns) {
    // m from the first line, n over the data rows: blank lines (an empty
    //    line at the end, a CR left alone) hold no observation.
    char line[kLineBytes];
    if (std::fgets(line, sizeof line, file) == nullptr)
        return 0;
    const int m = CountNumbers(line);
    long n = 1;
    while (std::fgets(line, sizeof line, file) != nullptr) {
        bool blank = true;
        for (const char* p = line; *p != '\0' && blank; p++)
            blank = IsBlank(static_cast<unsigned char>(*p));
        if (!blank)
            n++;
    }
    if (m < 1)
        return -1;

    // Every value takes at least a character and a separator, so a file too
    // short for n x m of them is bad before anything is allocated; and no fit
    // takes more than kMaxValues values, however large the file.
    const long bytes = std::ftell(file);
    const long long values = static_cast<long long>(n) * m;
    if (bytes < 0 || values > (static_cast<long long>(bytes) + 1) / 2 || values > kMaxValues)
        return -1;

    // n x m values, observation by observation.
    std::rewind(file);
    columns.assign(static_cast<size_t>(m), std::vector<double>(static_cast<size_t>(n)));
    char token[kTokenLooked + 1];
    for (long i = 0; i < n; i++) {
        for (int j = 0; j < m;) {
            int length = 0;
            if (!NextToken(file, token, length))
                return -1;
            double value = 0;
            const int kind = ReadToken(token, value); // 81 characters or more: never a number
            if (kind == 0)
                continue;
            if (kind < 0)
                return -1;
            columns[static_cast<size_t>(j)][static_cast<size_t>(i)] = value;
            j++;
        }
    }
    return 1;
}

std::vector<double> CLeastSquares::Solve(std::vector<std::vector<double>>& columns) {
    // Householder QR, column by column: each taken column is reflected onto
    // its pivot row, and the reflection is applied to every later column and
    // to the response; the triangle is then solved backwards.
    const int p = static_cast<int>(columns.size()) - 1;
    std::vector<double> coefficients(static_cast<size_t>(p > 0 ? p : 0), 0.0);
    if (p <= 0)
        return coefficients;
    const int n = static_cast<int>(columns[0].size());

    // Sum of squares of every predictor before any reflection.
    std::vector<double> norm(static_cast<size_t>(p));
    for (int j = 0; j < p; j++) {
        double sum = 0;
        for (double x : columns[static_cast<size_t>(j)])
            sum += x * x;
        norm[static_cast<size_t>(j)] = sum;
    }

    // The reflections.
    std::vector<int> selected;
    int r = 0;
    for (int j = 0; j < p; j++) {
        if (norm[static_cast<size_t>(j)] == 0)
            continue;
        std::vector<double>& a = columns[static_cast<size_t>(j)];
        double u = 0;
        for (int i = r; i < n; i++)
            u += a[static_cast<size_t>(i)] * a[static_cast<size_t>(i)];
        if (u / norm[static_cast<size_t>(j)] < kDependent)
            continue;
        selected.push_back(j);
        u = std::sqrt(u);
        if (a[static_cast<size_t>(r)] < 0)
            u = -u;
        a[static_cast<size_t>(r)] += u;
        const double t = 1.0 / (a[static_cast<size_t>(r)] * u);
        for (int k = j + 1; k <= p; k++) {
            std::vector<double>& b = columns[static_cast<size_t>(k)];
            double sum = 0;
            for (int i = r; i < n; i++)
                sum += a[static_cast<size_t>(i)] * b[static_cast<size_t>(i)];
            const double d = t * sum;
            for (int i = r; i < n; i++)
                b[static_cast<size_t>(i)] -= d * a[static_cast<size_t>(i)];
        }
        a[static_cast<size_t>(r)] = -u;
        r++;
    }

    // Back substitution.
    const std::vector<double>& y = columns[static_cast<size_t>(p)];
    std::vector<double> b(static_cast<size_t>(r));
    for (int q = r - 1; q >= 0; q--) {
        double sum = y[static_cast<size_t>(q)];
        for (int s = q + 1; s < r; s++)
            sum -= columns[static_cast<size_t>(selected[static_cast<size_t>(s)])]
                          [static_cast<size_t>(q)] *
                   b[static_cast<size_t>(s)];
        b[static_cast<size_t>(q)] =
            sum /
            columns[static_cast<size_t>(selected[static_cast<size_t>(q)])][static_cast<size_t>(q)];
    }
    for (int q = 0; q < r; q++)
        coefficients[static_cast<size_t>(selected[static_cast<size_t>(q)])] =
            b[static_cast<size_t>(q)];
    return coefficients;
}

std::string CLeastSquares::FormatLine(const std::vector<double>& coefficients,
                                      const std::string& comment) {
    std::string line;
    char buffer[64];
    for (double c : coefficients) {
        std::snprintf(buffer, sizeof buffer, "% #-11g,", c);
        line += buffer;
    }
    return line + comment + "\n";
}

std::vector<double> CLeastSquares::SolveWithFloors(const std::vector<std::vector<double>>& columns,
                                                   const std::vector<double>& floors) {
    const size_t p = columns.empty() ? 0 : columns.size() - 1;
    std::vector<bool> fixed(p, false);
    for (;;) {
        std::vector<std::vector<double>> work = columns;
        for (size_t j = 0; j < p; j++) {
            if (!fixed[j])
                continue;
            for (size_t i = 0; i < work[p].size(); i++)
                work[p][i] -= floors[j] * columns[j][i];
            std::fill(work[j].begin(), work[j].end(), 0.0); // passed over by Solve
        }
        std::vector<double> coefficients = Solve(work);
        size_t worst = p;
        double worstGap = 0;
        for (size_t j = 0; j < p; j++) {
            if (fixed[j]) {
                coefficients[j] = floors[j];
            } else if (j < floors.size() && floors[j] - coefficients[j] > worstGap) {
                worst = j;
                worstGap = floors[j] - coefficients[j];
            }
        }
        if (worst == p)
            return coefficients;
        fixed[worst] = true;
    }
}

bool CLeastSquares::FitFile(const std::string& dataPath, const std::string& resultPath,
                            const std::string& comment, const std::vector<double>* floors) {
    // The data.
    FILE* data = OpenRegularFile(dataPath);
    if (data == nullptr) {
        PmMessageBox("データファイルが開きません.", MB_OK);
        PmMessageBox("データ不良", MB_OK);
        return false;
    }
    std::vector<std::vector<double>> columns;
    int read;
    try {
        read = ReadColumns(data, columns);
    } catch (const std::bad_alloc&) {
        read = -1; // the columns of a file within the bounds do not fit in memory
    }
    std::fclose(data);
    if (read == 0)
        PmMessageBox("データが一行も無い", MB_OK);
    if (read != 1) {
        PmMessageBox("データ不良", MB_OK);
        return false;
    }

    // The fit (Solve's working copies are small beside the columns; the fit
    // under floors copies the columns once more).
    std::vector<double> coefficients;
    try {
        coefficients = floors ? SolveWithFloors(columns, *floors) : Solve(columns);
    } catch (const std::bad_alloc&) {
        PmMessageBox("データ不良", MB_OK);
        return false;
    }
    columns.clear();

    // One line appended to the result file.
    FILE* result = std::fopen(resultPath.c_str(), "ab");
    if (result == nullptr) {
        PmMessageBox("出力ファイルが開けません。", MB_OK);
        return false;
    }
    const std::string line = ToCrLf(FormatLine(coefficients, comment));
    const bool written = std::fwrite(line.data(), 1, line.size(), result) == line.size();
    if (std::fclose(result) != 0 || !written) {
        PmMessageBox("出力ファイルが開けません。", MB_OK);
        return false;
    }
    return true;
}

bool CLeastSquares::RunRegression(const std::string& dir, bool bFloors) {
    static const char kModes[2] = {'A', 'B'};
    const std::vector<double> floors(kWeightFloor, kWeightFloor + WEIGHT_FLOORS);
    for (char mode : kModes) {
        // The result file of the mode starts empty: its lines are appended
        //    to a temporary file beside it, which replaces it only when every
        //    stage has been fitted, so a failed run leaves the old results.
        const std::string resultPath = dir + mode + "_Result.txt";
        CFileReplacement result;
        if (result.Open(resultPath) == nullptr) {
            PmMessageBoxF(MB_OK, "%sが書き込みオープンできません", resultPath.c_str());
            return false;
        }
        // One line per stage.
        for (int k = 20; k <= 59; k++) {
            char name[16], comment[16];
            std::snprintf(name, sizeof name, "%c%02d.txt", mode, k);
            std::snprintf(comment, sizeof comment, " // %2d", k);
            const std::string dataPath = dir + name;
            if (!FitFile(dataPath, result.GetTempPath(), comment, bFloors ? &floors : nullptr)) {
                PmMessageBoxF(MB_OK, "%s -> %sがエラー", dataPath.c_str(), resultPath.c_str());
                return false;
            }
        }
        if (!result.Commit()) {
            PmMessageBoxF(MB_OK, "%sが書き込みオープンできません", resultPath.c_str());
            return false;
        }
    }
    PmMessageBox("回帰分析終了", MB_OK | MB_ICONINFORMATION);
    return true;
}
