// A text like running Chinese prose, the same on every run, after bench/mixed_text.cpp: common Han
// characters far more often than rare ones (Zipf weights over 3000 characters with readings, 2% from
// the whole basic block), sentences closed by Chinese punctuation, ASCII words among them, line ends.
import * as hs from '../lib/hanscribe.mjs';

const asciiWords = ['API', 'Linux', '2024', 'C++', 'OK', 'USB', '3.14', 'Wi-Fi', 'hello world', 'HTTP/2', 'iPhone', 'GPS'];
const endings = [['，', 7, false], ['。', 4, true], ['、', 1, false], ['；', 1, false], ['：', 1, false], ['？', 1, true], ['！', 1, true]];

// splitmix64, so that the text is the same everywhere.
function random(seed) {
  let state = BigInt(seed);
  const mask = (1n << 64n) - 1n;
  return () => {
    state = (state + 0x9E3779B97F4A7C15n) & mask;
    let z = state;
    z = ((z ^ (z >> 30n)) * 0xBF58476D1CE4E5B9n) & mask;
    z = ((z ^ (z >> 27n)) * 0x94D049BB133111EBn) & mask;
    return Number((z ^ (z >> 31n)) >> 11n) / 2 ** 53;
  };
}

function hanCharacters() {
  const all = [];
  for (let cp = 0x4E00; cp <= 0x9FFF; cp++) all.push(String.fromCodePoint(cp));
  const withReadings = new Set(hs.pinyin(all.join(''), { context: false, style: hs.Style.NORMAL }).length === all.length ? all : []);
  return withReadings.size > 0 ? all : all.filter((c) => hs.pinyin(c, { context: false }).length > 0);
}

export function mixedText(bytes, seed = 20240501) {
  const next = random(seed);
  const below = (n) => Math.floor(next() * n);
  const all = hanCharacters();
  const common = [...all];
  for (let i = common.length - 1; i > 0; i--) {
    const j = below(i + 1);
    [common[i], common[j]] = [common[j], common[i]];
  }
  common.length = 3000;
  const cumulative = [];
  let total = 0;
  for (let rank = 1; rank <= common.length; rank++) cumulative.push((total += 1 / (rank + 2)));
  const pickCommon = () => {
    const x = next() * total;
    let lo = 0;
    let hi = cumulative.length - 1;
    while (lo < hi) {
      const mid = (lo + hi) >> 1;
      if (cumulative[mid] < x) lo = mid + 1; else hi = mid;
    }
    return common[lo];
  };
  const parts = [];
  let size = 0;
  while (size < bytes) {
    const length = 4 + below(21);
    const wordAt = below(8) === 0 ? below(length) : length;
    let sentence = '';
    for (let i = 0; i < length; i++) {
      if (i === wordAt) sentence += ` ${asciiWords[below(asciiWords.length)]} `;
      sentence += next() < 0.02 ? all[below(all.length)] : pickCommon();
    }
    let pick = below(16);
    for (const [ending, weight, endsLineSometimes] of endings) {
      if (pick < weight) {
        sentence += ending;
        if (endsLineSometimes && below(4) === 0) sentence += '\n';
        break;
      }
      pick -= weight;
    }
    parts.push(sentence);
    size += Buffer.byteLength(sentence);
  }
  return parts.join('');
}
