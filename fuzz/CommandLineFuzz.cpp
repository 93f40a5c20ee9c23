// Command lines on a headless document: every line of the input (at most
// eight) runs through the interpreter after a small set-up of coordinates,
// conditions, parameters and spectra. Lines that would reach outside the
// document (files, modules, shell commands, runs, waits, the program's exit)
// and words that name no command (tried as command files and user
// functions) are passed over. The document the lines leave is stored and
// must open again: no command makes a document the loader refuses.
#include "support/DocumentFixture.h"

#include "app/interpreter/VarnexCommand.h"
#include "platform/Archive.h"

#include <cstdio>
#include <cstdlib>

#include <set>
#include <sstream>
#include <string>
#include <string_view>

namespace {

DocumentFixture& Fixture() {
    static DocumentFixture* fixture = new DocumentFixture("varnex-fuzz-command");
    return *fixture;
}

const char* const kSetUp[] = {
    "COORDINATE x",
    "COORDINATE y",
    "PARAMETER 1,2.5",
    "PARAMETER 3,7",
    "WEIGHPARAMETER 1,2",
    "CONDITION x,1,50,wx",
    "CONDITION y,-5,5,wy",
    "CONDITION wx,and,wy,both",
    "DEFINE1DIMENSIONALSPECTRUM 0,100,1,x,,none,wx,one",
    "DEFINE2DIMENSIONALSPECTRUM 0,20,1,x,,0,10,1,y,,none,always,two",
};

// Keywords whose handlers touch files, modules, the shell, runs or time.
const std::set<std::string, std::less<>> kOutside = {
    "CALLMYFUNCTION", "COPYGRAPHICSPRINT", "COPYGRAPHICSSCREEN", "ENDBATCH", "EXECUTECOMMANDFILE", "EXIT",
    "EXPORTASCII", "EXPORTCOMMANDHISTORY", "FORCELMFFLUSHAFTEREVENT", "GETDAQPARAMETERS", "HELP", "IMPORTASCII",
    "LOADDAQMODULE", "LOADDANMODULE", "NEWACQUISITION", "OPEN", "PARSEMATHCOMMAND", "PAUSEACQUISITION", "PRINT",
    "RESTART", "REWINDLISTMODEFILE", "SAVE", "SETPATH", "SHELLCOMMAND", "SLEEP", "STARTACQUISITION",
    "STOPACQUISITION", "WAIT", "PASTEASCII", "COPYASCII", "UPDATESPECTRUM",
};

bool StaysInTheDocument(const std::string& line) {
    const SplitLine split = SplitCommandLine(line);
    if (split.TokenCount == 0 || split.TooManyTokens) return false;
    const std::string& word = split.Tokens[0];
    if (word.empty() || word[0] == '_') return false;
    const int index = CVarnexCommand::FindKeyword(word);
    if (index < 0) return false;
    return kOutside.count(CVarnexCommand::KeywordTable()[static_cast<std::size_t>(index)].Keyword) == 0;
}

void Run(DocumentFixture& f, const std::string& line) {
    auto interpreter = f.view.interpreter;
    interpreter->CommandLine = line;
    interpreter->RunCommand(&f.doc, true, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DocumentFixture& f = Fixture();
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; lines.size() < 8 && std::getline(in, line);) {
        if (line.size() > 4096) line.resize(4096);
        if (StaysInTheDocument(line)) lines.push_back(line);
    }
    if (lines.empty()) return 0;

    f.doc.OnNewDocument();
    f.prompter.Clear();
    for (const char* line : kSetUp) Run(f, line);
    for (const std::string& line : lines) {
        f.prompter.Clear();
        f.doc.CommandError = false;
        Run(f, line);
    }

    CMemoryStream out;
    {
        CArchive ar(out, CArchive::store, "fuzz.qdf");
        f.doc.Serialize(ar);
    }
    f.doc.OnNewDocument();
    f.prompter.Clear();
    CMemoryStream stored(out.TakeBytes());
    CArchive ar(stored, CArchive::load, "fuzz.qdf");
    f.doc.Serialize(ar);
    if (f.doc.LoadError) {
        std::fprintf(stderr, "the document these lines left does not open again:\n");
        for (const std::string& text : f.prompter.Texts()) std::fprintf(stderr, "  %s\n", text.c_str());
        std::abort();
    }
    return 0;
}
