// Copies the grammars Velmor embeds out of an installed tm-grammars package:
// the languages listed in languages.txt and every grammar they include, directly or not,
// together with the package's licence and notices. Writes grammars.qrc (the Qt resource
// list the build compiles in) and index.json (scope name, file and the package's own
// file types per grammar).
//
//   node select-grammars.mjs PACKAGE_DIR OUTPUT_DIR
import fs from 'node:fs'
import path from 'node:path'
import url from 'node:url'

const [packageDir, outputDir] = process.argv.slice(2)
if (!packageDir || !outputDir) {
  console.error('usage: node select-grammars.mjs PACKAGE_DIR OUTPUT_DIR')
  process.exit(2)
}
const here = path.dirname(url.fileURLToPath(import.meta.url))
const wanted = fs.readFileSync(path.join(here, 'languages.txt'), 'utf8')
  .split('\n').map(line => line.trim()).filter(line => line && !line.startsWith('#'))

const metadata = await import(url.pathToFileURL(path.join(packageDir, 'index.js')).href)
const known = [...metadata.grammars, ...metadata.injections]
const byScope = new Map(known.map(info => [info.scopeName, info]))
const byName = new Map(known.map(info => [info.name, info]))

function readGrammar(name) {
  return JSON.parse(fs.readFileSync(path.join(packageDir, 'grammars', `${name}.json`), 'utf8'))
}

// Every "include" that names another grammar's scope ("source.js" or "source.js#key").
function includedScopes(node, out) {
  if (Array.isArray(node)) {
    for (const item of node) includedScopes(item, out)
  } else if (node && typeof node === 'object') {
    for (const [key, value] of Object.entries(node)) {
      if (key === 'include' && typeof value === 'string') {
        if (!value.startsWith('#') && !value.startsWith('$')) out.add(value.split('#')[0])
      } else {
        includedScopes(value, out)
      }
    }
  }
}

const selected = new Map()
const queue = [...wanted]
while (queue.length) {
  const name = queue.shift()
  if (selected.has(name)) continue
  if (!byName.has(name)) {
    console.error(`select-grammars: the package has no grammar named ${name}.`)
    process.exit(1)
  }
  const grammar = readGrammar(name)
  selected.set(name, grammar)
  const scopes = new Set()
  includedScopes(grammar, scopes)
  for (const scope of scopes) {
    const info = byScope.get(scope)
    if (info && !selected.has(info.name)) queue.push(info.name)
  }
}

fs.rmSync(outputDir, { recursive: true, force: true })
fs.mkdirSync(path.join(outputDir, 'grammars'), { recursive: true })
const index = []
const names = [...selected.keys()].sort()
for (const name of names) {
  const grammar = selected.get(name)
  fs.copyFileSync(path.join(packageDir, 'grammars', `${name}.json`), path.join(outputDir, 'grammars', `${name}.json`))
  const entry = { name, scopeName: grammar.scopeName, file: `${name}.json` }
  if (Array.isArray(grammar.fileTypes)) entry.fileTypes = grammar.fileTypes
  index.push(entry)
}
for (const file of ['LICENSE', 'NOTICE']) {
  if (fs.existsSync(path.join(packageDir, file))) fs.copyFileSync(path.join(packageDir, file), path.join(outputDir, file))
}
const version = JSON.parse(fs.readFileSync(path.join(packageDir, 'package.json'), 'utf8')).version
fs.writeFileSync(path.join(outputDir, 'index.json'), JSON.stringify({ version, grammars: index }, null, 2) + '\n')

const files = ['index.json', ...names.map(name => `grammars/${name}.json`)]
const qrc = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/grammars">',
  ...files.map(file => `  <file alias="${path.basename(file)}">${file}</file>`),
  '</qresource>', '</RCC>', ''].join('\n')
fs.writeFileSync(path.join(outputDir, 'grammars.qrc'), qrc)
console.log(`select-grammars: ${names.length} grammars from tm-grammars ${version}`)
