// The demo page: every view redrawn from the text, your words and the query on each change.
import * as hs from '../lib/hanscribe.mjs';

const $ = (id) => document.getElementById(id);
const fields = ['text', 'sandhi', 'zhuyin', 'words', 'query', 'initials', 'continuous', 'sort-lines', 'sort-names'].map($);

let words = null;  // the UserWords of the words box, or null while it is empty or wrong
let wordsSource = null;

// Lines "word<TAB>readings" or "word readings", as UserWords.fromText takes them (the first tab),
// kept line for line so that its errors name the line as the box shows it.
function wordsText(source) {
  return source.split('\n').map((line) => line.trim().replace(/^(\S+)\s+/, '$1\t')).join('\n');
}

function updateWords() {
  const source = $('words').value;
  if (source === wordsSource) return;
  wordsSource = source;
  words?.dispose();
  words = null;
  const status = $('words-status');
  status.classList.remove('error');
  if (source.trim() === '') {
    status.textContent = '';
    return;
  }
  try {
    words = hs.UserWords.fromText(wordsText(source));
    status.textContent = `${words.size} ${words.size === 1 ? 'word' : 'words'} of yours`;
  } catch (error) {
    status.textContent = error.message.replace(/^hanscribe\.UserWords\.fromText: /, '');
    status.classList.add('error');
  }
}

function showRuby(text, toneSandhi, zhuyin) {
  // The library's HTML escapes everything but its own elements.
  $('ruby').innerHTML = hs.ruby(text, { toneSandhi, words, tones: zhuyin ? 'zhuyin' : 'marks' });
}

function showOrthography(text, toneSandhi) {
  for (const tones of ['marks', 'digits', 'none']) $(tones).textContent = hs.romanize(text, { tones, toneSandhi, words });
}

// Each character with its reading in context; a polyphone with all its readings as its title.
function showCharacters(text, toneSandhi, zhuyin) {
  const style = zhuyin ? hs.Style.ZHUYIN : hs.Style.TONE;
  const inContext = hs.pinyin(text, { context: true, toneSandhi, words, style });
  const cells = [];
  let next = 0;
  for (const character of text) {
    if (character === '\n') {
      cells.push(document.createElement('br'));
      continue;
    }
    const [all] = hs.pinyin(character, { heteronym: true, style });
    if (all === undefined) {
      cells.push(document.createTextNode(character));
      continue;
    }
    const cell = document.createElement('span');
    cell.className = all.length > 1 ? 'char polyphone' : 'char';
    if (all.length > 1) cell.title = `${character}: ${all.join(', ')}`;
    const han = document.createElement('span');
    han.className = 'han';
    han.textContent = character;
    const reading = document.createElement('span');
    reading.className = 'reading';
    reading.textContent = inContext[next++][0];
    cell.append(han, reading);
    cells.push(cell);
  }
  $('chars').replaceChildren(...cells);
}

// The string indexes of the characters of every match, one match after another.
function matchedIndexes(text, query, options) {
  const marked = new Set();
  let matches = 0;
  for (let from = 0; from < text.length && matches < 1000; matches++) {
    const found = hs.match(text.slice(from), query, options);
    if (found.length === 0) break;
    for (const index of found) marked.add(from + index);
    const last = from + found[found.length - 1];
    from = last + (text.codePointAt(last) > 0xffff ? 2 : 1);
  }
  return { marked, matches };
}

function showSearch(text) {
  const query = $('query').value;
  const options = { initials: $('initials').checked, continuous: $('continuous').checked };
  const { marked, matches } = query.trim() === '' ? { marked: new Set(), matches: 0 } : matchedIndexes(text, query, options);
  const nodes = [];
  let plain = '';
  for (let i = 0; i < text.length;) {
    const character = String.fromCodePoint(text.codePointAt(i));
    if (marked.has(i)) {
      if (plain !== '') nodes.push(document.createTextNode(plain));
      plain = '';
      const mark = document.createElement('mark');
      mark.textContent = character;
      nodes.push(mark);
    } else {
      plain += character;
    }
    i += character.length;
  }
  if (plain !== '') nodes.push(document.createTextNode(plain));
  $('found').replaceChildren(...nodes);
  $('found-count').textContent = query.trim() === '' ? 'Type a query above.'
    : matches === 0 ? 'No match.' : `${matches} ${matches === 1 ? 'match' : 'matches'}`;
}

const collator = new Intl.Collator('zh-u-co-pinyin');

function listItems(lines, moved) {
  return lines.map((line) => {
    const item = document.createElement('li');
    item.textContent = line;
    if (moved.has(line)) item.className = 'moved';
    return item;
  });
}

// The lines in pinyin order read in context, beside the browser's collator's order; a line that
// stands at another place in the other list is marked in both.
function showSorted() {
  const lines = $('sort-lines').value.split('\n').map((line) => line.trim()).filter((line) => line !== '');
  const names = $('sort-names').checked;
  const keys = hs.sortKeys(lines, { names, words });
  const order = lines.map((_, i) => i).sort((a, b) => (keys[a] < keys[b] ? -1 : keys[a] > keys[b] ? 1 : 0));
  const sorted = order.map((i) => lines[i]);
  const collated = [...lines].sort(collator.compare);
  const moved = new Set(sorted.filter((line, i) => collated[i] !== line));
  $('sorted').replaceChildren(...listItems(sorted, moved));
  $('collated').replaceChildren(...listItems(collated, moved));
}

function render() {
  updateWords();
  const text = $('text').value;
  const toneSandhi = $('sandhi').checked;
  const zhuyin = $('zhuyin').checked;
  showRuby(text, toneSandhi, zhuyin);
  showSearch(text);
  showOrthography(text, toneSandhi);
  showCharacters(text, toneSandhi, zhuyin);
  showSorted();
}

try {
  await hs.ready;
  $('status').textContent = '';
  for (const field of fields) field.addEventListener('input', render);
  render();
  document.body.dataset.ready = 'true';
} catch (error) {
  $('status').textContent = `The module did not load: ${error.message}`;
  $('status').classList.add('error');
}
