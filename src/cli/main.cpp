#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <new>

#include "cli/command.h"
#include "cli/messages.h"
#include "platform/errors.h"
#include "platform/interrupts.h"
#include "platform/text.h"
#include "platform/ui_services.h"

namespace bevaro::cli {

std::vector<Command>& commands() {
  static std::vector<Command> all;
  return all;
}

static void printUsage(std::ostream& out) {
  auto sorted = commands();
  std::sort(sorted.begin(), sorted.end(),
            [](const Command& a, const Command& b) { return a.Name < b.Name; });
  out << "Uso: bevaro COMANDO [ARGOMENTI]\n\n";
  for (const auto& c : sorted) out << "  bevaro " << c.Synopsis << "\n";
  out << "\nCodici di uscita: " << ExitOk << " riuscito, " << ExitFailure << " errore, "
      << ExitUsage << " uso errato\n";
}

}  // namespace bevaro::cli

int main(int argc, char** argv) {
  using namespace bevaro::cli;
  bevaro::endCleanlyOnInterrupt(bevaro::toUtf8(msg::interrupted()));
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    printUsage(args.empty() ? std::cerr : std::cout);
    return args.empty() ? ExitUsage : ExitOk;
  }
  // A command is one word ("eval") or two ("template dump"); two words win.
  auto& all = commands();
  auto named = [&](const std::string& name) {
    return std::find_if(all.begin(), all.end(), [&](const Command& c) { return c.Name == name; });
  };
  std::size_t words = 1;
  auto it = all.end();
  if (args.size() > 1) it = named(args[0] + " " + args[1]);
  if (it != all.end()) words = 2;
  else it = named(args[0]);
  const bool isGroup = std::any_of(all.begin(), all.end(), [&](const Command& c) { return c.Name.starts_with(args[0] + " "); });
  if (it == all.end() && isGroup) {
    // "template check" misspelt is a wrong subcommand of a command that exists.
    if (args.size() > 1) std::cerr << "bevaro " << args[0] << ": sottocomando sconosciuto: " << args[1] << "\n";
    else std::cerr << "bevaro " << args[0] << ": manca il sottocomando\n";
    printUsage(std::cerr);
    return ExitUsage;
  }
  if (it == all.end()) {
    std::cerr << "bevaro: comando sconosciuto: " << args[0] << "\n";
    printUsage(std::cerr);
    return ExitUsage;
  }
  // Pages are built, written and freed one after another: memory given back
  // to the system after each page would only be asked for again (and faulted
  // in page by page) for the next, so the heap keeps what it frees.
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  // Message boxes of the engine (a damaged template, a missing data source) are its messages on stderr.
  bevaro::headlessUi().SetEcho(true);
  try {
    return it->Run(std::vector<std::string>(args.begin() + words, args.end()));
  } catch (const UsageError& e) {
    std::cerr << "bevaro " << it->Name << ": " << bevaro::toUtf8(e.Message) << "\nUso: bevaro " << it->Synopsis << "\n";
    return ExitUsage;
  } catch (const bevaro::Error& e) {
    std::cerr << bevaro::toUtf8(e.what()) << "\n";
    return ExitFailure;
  } catch (const std::bad_alloc&) {
    std::cerr << bevaro::toUtf8(msg::outOfMemory()) << "\n";
    return ExitFailure;
  } catch (const std::exception&) {
    // A library's own text (English, its internal codes) is no message for the
    // user; the readers turn every fault they know into the system's message.
    std::cerr << bevaro::toUtf8(msg::internalError()) << "\n";
    return ExitFailure;
  }
}
