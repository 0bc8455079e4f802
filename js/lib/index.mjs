// The package's entry: its interface, from the implementation in hanscribe.mjs, whose hooks for the
// package's own tests are no part of it.
export {
  Style, ready, pinyin, namePinyin, romanize, ruby, segment, convertTones, sortKey, sortKeys, compare, match, matchAll, UserWords,
  MatchIndex,
} from './hanscribe.mjs';
