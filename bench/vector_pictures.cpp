// How long the vector pictures of a finished sweep take to write: the
// point-and-line lesson's (the most shapes: 181 dots, the bars, the locus) as
// SVG and as PDF, each the best of several runs.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "control/entry_points.h"
#include "hosts/headless/headless_host.h"
#include "hosts/headless/script.h"
#include "hosts/vector/vector_picture.h"
#include "hosts/vector_pdf/vector_pdf.h"
#include "runtime/runtime.h"

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  std::vector<kiseki::ScriptedKeys> script;
  for (const char* token : {"3", "UP", "UP", "UP", "RIGHT", "RIGHT", "5", "ENTER"})
    script.push_back(*kiseki::parse_key_token(token));
  kiseki::HeadlessHost host(std::move(script), 2);
  kiseki::Runtime runtime(host);
  kiseki::SweepGround ground;
  host.on_key_wait = [&] { ground.at_key_wait(runtime); };
  runtime.run(kiseki::BAS_MAIN);

  using Clock = std::chrono::steady_clock;
  double first_pdf = 0;  // with fontconfig's and the font's loading
  double best_svg = 1e9;
  double best_pdf = 1e9;
  std::size_t svg_bytes = 0;
  std::size_t pdf_bytes = 0;
  const kiseki::VectorOptions options;
  for (int k = 0; k < runs; ++k) {
    auto start = Clock::now();
    const kiseki::VectorFigure figure = kiseki::vector_figure(runtime, ground.model());
    svg_bytes = kiseki::svg_document(figure, options).size();
    best_svg = std::min(best_svg, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    start = Clock::now();
    const kiseki::VectorFigure again = kiseki::vector_figure(runtime, ground.model());
    pdf_bytes = kiseki::pdf_document(again, options).size();
    const double pdf_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (k == 0) first_pdf = pdf_ms;
    best_pdf = std::min(best_pdf, pdf_ms);
  }
  std::printf("svg: %.2f ms (%zu bytes)\npdf: %.2f ms, the first %.2f ms (%zu bytes)\n", best_svg, svg_bytes, best_pdf,
              first_pdf, pdf_bytes);
  return best_svg < 50 && first_pdf < 50 ? 0 : 1;
}
