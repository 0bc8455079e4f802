// Names of two to four characters drawn from common surnames and given-name characters, the same on
// every run and the same as bench/feature_benchmarks.cpp's names().
const surnames = [...'王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤'];
const given = [...'伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超霞平刚桂兰玉萍红玲华飞鹏建国峰辉宇浩然子涵梓轩欣怡佳琪雨晨思源博文嘉豪俊杰晓东海燕春梅志强永福德胜天宝金龙凤云'];

export function names(count) {
  const mask = (1n << 64n) - 1n;
  let state = 0x9E3779B97F4A7C15n;
  const next = (n) => {
    state = (state * 6364136223846793005n + 1442695040888963407n) & mask;
    return Number((state >> 33n) % BigInt(n));
  };
  const out = new Array(count);
  for (let k = 0; k < count; k++) {
    let name = surnames[next(surnames.length)];
    const length = 1 + next(3);
    for (let g = 0; g < length; g++) name += given[next(given.length)];
    out[k] = name;
  }
  return out;
}
