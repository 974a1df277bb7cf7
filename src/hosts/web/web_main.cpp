// kiseki in a web page: the program on the browser host. The page (web/page.js)
// provides the canvas, the keys and the clock.
#include "control/entry_points.h"
#include "hosts/web/web_host.h"
#include "runtime/runtime.h"

extern "C" void kiseki_ended(int outcome);

int main() {
  kiseki::WebHost host;
  kiseki::Runtime runtime(host);
  host.attach(runtime);
  const kiseki::Outcome outcome = runtime.run(kiseki::BAS_MAIN);
  kiseki_ended(static_cast<int>(outcome));
  return 0;
}
