/*
 * Works from tables of Command and Option: it parses arguments against them, lays out help text
 * and generates a bash completion script. parseArguments checks words against one command's
 * options and fills a Parsed, returning a message at the first thing wrong. The help functions
 * measure text in terminal columns rather than characters, because Japanese text takes two columns
 * for most characters. bashCompletion walks the global options and then each command, building the
 * script as one string. An Option with a null value is a switch throughout, and that test decides
 * both parsing and completion.
 */
#include "cli/options.h"

using namespace Qt::StringLiterals;

namespace movrek::cli {

const std::vector<Option> &globalOptions()
{
    // Built on the first call and kept for the life of the program, so callers may hold the
    // reference.
    static const std::vector<Option> list = {
        {u"data", u"フォルダ",
         u"データフォルダ（省略時は、四つのテキストファイルがあればカレントフォルダ、なければ利用者のデータフォルダ）",
         Complete::Folder},
        {u"sjis", nullptr, u"出力を（add・set では読む行も）Shift-JIS にします（省略時は UTF-8）"},
        {u"help", nullptr, u"この説明"},
        {u"version", nullptr, u"版を表示します"},
    };
    return list;
}

namespace {

// A null text becomes an empty string, so optional table fields can be passed without a test.
QString s(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

// Names must match exactly, case included. The pointer refers into the caller's vector and is
// valid only as long as that is unchanged.
const Option *find(const std::vector<Option> &options, QStringView name)
{
    for (const Option &o : options)
        if (name == QStringView(o.name))
            return &o;
    return nullptr;
}

// The columns a text takes on a terminal: two for a wide (full-width)
// character, one for the rest, half-width katakana among them.
int columns(QStringView text)
{
    int n = 0;
    for (const QChar c : text) {
        // A character beyond U+FFFF is a surrogate pair: its high half counts two and its low half
        // is skipped, so the pair takes two columns in all. By the same count "--event 文字" is 8 +
        // 4 = 12.
        if (c.isLowSurrogate())
            continue;
        const char16_t u = c.unicode();
        n += (u >= 0x2E80 && !(u >= 0xFF61 && u <= 0xFF9F)) || c.isHighSurrogate() ? 2 : 1;
    }
    return n;
}

QString optionText(const Option &o)
{
    QString t = u"--"_s + s(o.name);
    if (o.value)
        t += u' ' + s(o.value);
    return t;
}

constexpr int kWidth = 80;
constexpr int kMostOptionColumn = 24;

} // namespace

// `out` must arrive with no arguments in it, because the final count is taken from out.arguments.
// When a message is returned, `out` may already hold what was read before the fault.
std::optional<QString> parseArguments(const Command &c, const QStringList &args, Parsed &out)
{
    const QString name = s(c.name);
    bool onlyArguments = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args[i];
        if (onlyArguments || !a.startsWith(u"--") || a == u"--") {
            // Only the first "--" is a separator; a later one is an ordinary argument. A word with
            // a single dash, such as -5, is an argument as well.
            if (!onlyArguments && a == u"--") {
                onlyArguments = true;
                continue;
            }
            out.arguments << a;
            continue;
        }
        const qsizetype eq = a.indexOf(u'=');
        // For --event=x, eq is 7, so the name is the 5 characters from position 2 and the value
        // starts at 8. Without "=", a length of -1 takes the rest of the word.
        const QString optName = a.mid(2, eq < 0 ? -1 : eq - 2);
        // Only the command's own list is searched, so a global option that isn't in it is reported
        // as wrong.
        const Option *o = find(c.options, optName);
        if (!o)
            return name + u" の引数が違います: "_s + a;
        if (!o->value) {
            if (eq >= 0)
                return u"--"_s + optName + u" は値を取りません: "_s + a;
            // A switch is stored with an empty value, so its presence shows in the key and not in
            // the value. --name= also stores an empty value for an option that takes one.
            out.values.insert(optName, QString());
        } else if (eq >= 0) {
            out.values.insert(optName, a.mid(eq + 1));
        } else if (i + 1 == args.size()) {
            return u"--"_s + optName + u" の後に値を指定してください"_s;
        } else {
            // The next word is taken as the value whatever it looks like, even if it begins with
            // "--"; the increment keeps the loop from reading it again.
            out.values.insert(optName, args[++i]);
        }
    }
    const auto given = static_cast<int>(out.arguments.size());
    if (given < c.arguments.least || given > c.arguments.most) {
        if (c.arguments.most == 0)
            return name + u" は引数を取りません: "_s + out.arguments.join(u' ');
        return name + u" には"_s + s(c.arguments.wanted) + u"指定してください（"_s
               + (c.arguments.example ? QString(u"例: movrek-cli "_s + name + u' ' + s(c.arguments.example))
                                      : QString(u"「movrek-cli "_s + name + u" --help」"_s))
               + u"）"_s;
    }
    return std::nullopt;
}

QString usageLine(const Command &c)
{
    const QString start = u"使い方: movrek-cli [--data フォルダ] "_s + s(c.name);
    QStringList parts;
    for (const Option &o : c.options)
        parts << u'[' + optionText(o) + u']';
    if (c.arguments.names)
        parts << s(c.arguments.names);
    QString out = start;
    int at = columns(out);
    const QString indent(9, u' ');
    for (const QString &p : parts) {
        // The extra column is the blank before the part. A line may fill exactly 80 columns;
        // beyond that the part moves whole to a new line, so an option is never parted from its
        // value.
        const int w = columns(p) + 1;
        if (at + w > kWidth) {
            out += u'\n' + indent + p;
            at = columns(indent) + columns(p);
        } else {
            out += u' ' + p;
            at += w;
        }
    }
    return out;
}

QString optionLines(const std::vector<Option> &options)
{
    int column = 0;
    for (const Option &o : options)
        column = std::max(column, columns(optionText(o)));
    // The cap keeps one long option from pushing every help text far to the right.
    column = std::min(column, kMostOptionColumn);
    QStringList lines;
    for (const Option &o : options) {
        const QString t = u"  "_s + optionText(o);
        // `t` already has two leading blanks, so an option as wide as the column gets 2 blanks
        // before its help. With the column at 24, a width of 25 leaves 1, and from 26 the help
        // goes on a line of its own, indented by 28.
        const int pad = column + 4 - columns(t);
        if (pad > 0)
            lines << t + QString(pad, u' ') + s(o.help);
        else
            lines << t << QString(column + 4, u' ') + s(o.help);
    }
    return lines.join(u'\n');
}

QString commandHelp(const Command &c)
{
    QString h = usageLine(c) + u"\n\n"_s + s(c.description);
    if (!c.options.empty())
        h += u"\n\nオプション:\n"_s + optionLines(c.options);
    if (c.after)
        h += u"\n\n"_s + s(c.after);
    return h + u"\n\n"_s + s(c.exitCodes);
}

namespace {

// A shell word list of options, "--a --b".
QString optionWords(const std::vector<Option> &options, bool commandsToo = true)
{
    QStringList w;
    for (const Option &o : options)
        if (commandsToo || QStringView(o.name) != u"version") // --version stands alone
            w << u"--"_s + s(o.name);
    return w.join(u' ');
}

// The case branch that completes the value of an option (or, with `pattern`
// "*", of an argument): folders, files or words.
QString completion(Complete what, const char16_t *words)
{
    switch (what) {
    case Complete::Folder: return u"_filedir -d"_s;
    case Complete::File: return u"_filedir"_s;
    case Complete::Words: return u"COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))"_s.arg(s(words));
    case Complete::Nothing: break;
    }
    // The shell's no-op keeps the case branch valid when there is nothing to offer.
    return u":"_s;
}

// Each branch returns after completing the value, so the script doesn't go on to offer commands or
// options in its place.
QString valueCases(const std::vector<Option> &options, const QString &indent)
{
    QString out;
    for (const Option &o : options)
        if (o.value)
            out += indent + u"--"_s + s(o.name) + u") "_s + completion(o.complete, o.words) + u"; return ;;\n"_s;
    return out;
}

} // namespace

QString bashCompletion(const std::vector<Command> &commands)
{
    QStringList names;
    for (const Command &c : commands)
        names << s(c.name);
    // The global options that take a value, joined with "|" as a case pattern. The script's loop
    // skips the word after one of them; otherwise the folder in "--data folder notes" would be
    // taken for the command.
    QString valueTaking;
    for (const Option &o : globalOptions())
        if (o.value)
            valueTaking += (valueTaking.isEmpty() ? u""_s : u"|"_s) + u"--"_s + s(o.name);
    QString out = u"# bash completion for movrek-cli, made by \"movrek-cli --bash-completion\" from the\n"
                  u"# tool's own list of commands and options.\n"
                  u"_movrek_cli()\n"
                  u"{\n"
                  u"    local cur prev words cword split\n"
                  u"    _init_completion -s || return\n"
                  u"    local command=\"\" i\n"
                  u"    for ((i = 1; i < cword; i++)); do\n"
                  u"        case \"${words[i]}\" in\n"
                  u"            %1) ((i++)) ;;\n"
                  u"            -*) ;;\n"
                  u"            *) command=\"${words[i]}\"; break ;;\n"
                  u"        esac\n"
                  u"    done\n"
                  u"    case \"$prev\" in\n"_s.arg(valueTaking);
    out += valueCases(globalOptions(), u"        "_s);
    // Until a command has been typed, the script offers the command names and all the global
    // options.
    out += u"    esac\n"
           u"    if [[ -z $command ]]; then\n"
           u"        COMPREPLY=($(compgen -W \"%1 %2\" -- \"$cur\"))\n"
           u"        return\n"
           u"    fi\n"
           u"    case \"$command\" in\n"_s.arg(names.join(u' '), optionWords(globalOptions()));
    for (const Command &c : commands) {
        out += u"    "_s + s(c.name) + u")\n"_s;
        if (std::any_of(c.options.begin(), c.options.end(), [](const Option &o) { return o.value; }))
            out += u"        case \"$prev\" in\n"_s + valueCases(c.options, u"            "_s) + u"        esac\n"_s;
        // Options are offered only once the current word begins with a dash. trimmed drops the
        // leading blank left when a command has no options of its own.
        out += u"        if [[ $cur == -* ]]; then\n"
               u"            COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))\n"
               u"            return\n"
               u"        fi\n"_s.arg(
                   QString(optionWords(c.options) + u' ' + optionWords(globalOptions(), false)).trimmed());
        // The arguments already typed aren't counted, so the same completion is offered at every
        // argument position.
        if (c.arguments.most > 0 && c.arguments.complete != Complete::Nothing)
            out += u"        "_s + completion(c.arguments.complete, c.arguments.words) + u"\n"_s;
        out += u"        ;;\n"_s;
    }
    out += u"    esac\n"
           u"}\n"
           u"complete -F _movrek_cli movrek-cli\n"_s;
    return out;
}

} // namespace movrek::cli
