// Runs the reference JavaScript TextMate engine (npm vscode-textmate with vscode-oniguruma)
// over Velmor's embedded grammars. Used by hand, never by the test suite:
//
//   goldens: writes, for each sample, the scope stack of every token in the format of
//            `velmor-probe scopes` ("LINE START-END scope scope ..."):
//       node syntax-reference.mjs goldens MODULES GRAMMARS SAMPLES_DIR GOLDENS_DIR
//   bench:   tokenizes a file line by line and prints the nanoseconds per line:
//       node syntax-reference.mjs bench MODULES GRAMMARS FILE SCOPE ROUNDS
//
// MODULES is a node_modules folder holding vscode-textmate and vscode-oniguruma (for
// example from `npm install --prefix /tmp/ref vscode-textmate@9.4.0 vscode-oniguruma@2.0.1`);
// GRAMMARS is third_party/tm-grammars/selected.
import fs from 'node:fs'
import path from 'node:path'
import { createRequire } from 'node:module'

const [command, modules, grammarsDir, ...rest] = process.argv.slice(2)
const require = createRequire(path.join(path.resolve(modules), 'index.js'))
const textmate = require('vscode-textmate')
const oniguruma = require('vscode-oniguruma')

const wasm = fs.readFileSync(path.join(path.resolve(modules), 'vscode-oniguruma', 'release', 'onig.wasm'))
await oniguruma.loadWASM(wasm.buffer.slice(wasm.byteOffset, wasm.byteOffset + wasm.byteLength))

const index = JSON.parse(fs.readFileSync(path.join(grammarsDir, 'index.json'), 'utf8'))
const fileByScope = new Map(index.grammars.map(entry => [entry.scopeName, entry.file]))
const registry = new textmate.Registry({
  onigLib: Promise.resolve({
    createOnigScanner: patterns => new oniguruma.OnigScanner(patterns),
    createOnigString: text => new oniguruma.OnigString(text),
  }),
  loadGrammar: async scopeName => {
    const file = fileByScope.get(scopeName)
    if (!file) return null
    return JSON.parse(fs.readFileSync(path.join(grammarsDir, 'grammars', file), 'utf8'))
  },
})

const scopeByExtension = {
  '.cpp': 'source.cpp', '.ts': 'source.ts', '.py': 'source.python',
  '.json': 'source.json', '.md': 'text.html.markdown', '.sh': 'source.shell',
  '.html': 'text.html.basic', '.php': 'source.php', '.rb': 'source.ruby', '.yaml': 'source.yaml',
}

function linesOf(text) {
  const lines = text.split(/\r\n|\n|\r/)
  if (lines.length > 1 && lines[lines.length - 1] === '') lines.pop()
  return lines
}

if (command === 'goldens') {
  const [samplesDir, goldensDir] = rest
  for (const name of fs.readdirSync(samplesDir).sort()) {
    const scope = scopeByExtension[path.extname(name)]
    if (!scope) continue
    const grammar = await registry.loadGrammar(scope)
    let state = textmate.INITIAL
    const out = []
    linesOf(fs.readFileSync(path.join(samplesDir, name), 'utf8')).forEach((line, i) => {
      const result = grammar.tokenizeLine(line, state)
      state = result.ruleStack
      for (const token of result.tokens) {
        const end = Math.min(token.endIndex, line.length)
        out.push(`${i + 1} ${token.startIndex}-${Math.max(token.startIndex, end)} ${token.scopes.join(' ')}`)
      }
    })
    fs.writeFileSync(path.join(goldensDir, `${name}.scopes`), out.join('\n') + '\n')
    console.log(`${name}: ${out.length} tokens`)
  }
} else if (command === 'bench') {
  const [file, scope, rounds] = rest
  const grammar = await registry.loadGrammar(scope)
  const lines = linesOf(fs.readFileSync(file, 'utf8'))
  const run = () => {
    let state = textmate.INITIAL
    for (const line of lines) state = grammar.tokenizeLine2(line, state).ruleStack
  }
  run() // warm-up: grammar compilation and the JIT
  let best = Infinity
  for (let round = 0; round < Number(rounds || 3); round++) {
    const start = process.hrtime.bigint()
    run()
    best = Math.min(best, Number(process.hrtime.bigint() - start))
  }
  console.log(Math.round(best / lines.length))
} else {
  console.error('usage: node syntax-reference.mjs goldens|bench MODULES GRAMMARS ...')
  process.exit(2)
}
